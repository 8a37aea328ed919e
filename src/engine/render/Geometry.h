#pragma once

#include <vector>

#include "engine/render/DrawContext.h"

// Geometry helpers the renderers share: polygon clipping of textured vertices and the
// outlines of the solid shapes. Internal to render/.
namespace engine::geometry {

using Polygon = std::vector<WorldVertex>;

// Keeps the part of `poly` on the left of the directed edge a->b (inside of a
// counter-clockwise polygon) or, with keepLeft false, on its right.
Polygon ClipHalfPlane(const Polygon& poly, Vector2 a, Vector2 b, bool keepLeft);
// The part of `poly` inside the convex counter-clockwise `mask`.
Polygon ClipInside(const Polygon& poly, const std::vector<Vector2>& mask);
// Convex pieces of `poly` outside the convex counter-clockwise `mask`.
std::vector<Polygon> ClipOutside(const Polygon& poly, const std::vector<Vector2>& mask);
// Fan triangulation of a convex polygon, appended as triangles.
void Fan(const Polygon& poly, std::vector<WorldVertex>& out);
// Triangle indices of a simple polygon (either winding) by ear clipping.
std::vector<int> Triangulate(const std::vector<Vector2>& points);
// Makes a convex polygon counter-clockwise.
void MakeCounterClockwise(std::vector<Vector2>& points);
float SignedArea(const std::vector<Vector2>& points);
// Outline points of a rounded rectangle centred at 0, counter-clockwise.
std::vector<Vector2> RoundedRect(Vector2 size, float radius, int segmentsPerCorner);
// Segments for a circle of `radiusPx` pixels: smooth but bounded, a multiple of 4.
int CircleSegments(float radiusPx);

}  // namespace engine::geometry
