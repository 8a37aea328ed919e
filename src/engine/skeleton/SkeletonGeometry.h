#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

// Triangles of a posed skeleton ready for a renderer: coloured vertices for vector
// shapes, textured ones for images (u, v in [0, 1]). One batch per slot in draw order.
struct SkeletonVertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

struct SkeletonBatch {
    std::string image;  // empty: untextured
    BlendMode blend = BlendMode::Normal;
    std::vector<SkeletonVertex> vertices;  // three per triangle
};

struct SkeletonGeometry {
    std::vector<SkeletonBatch> batches;
    void Clear() { batches.clear(); }
    // Bounds of every vertex; false when there is none.
    bool Bounds(Vector2& min, Vector2& max) const;

    // Appends the skeleton's visible attachments, transformed by `toWorld`.
    void Append(const Skeleton& skeleton, const Affine2& toWorld);
};

// Shape outlines and triangulation used by SkeletonGeometry (exposed for tests).
namespace ShapeTessellator {
// Outline of a shape in attachment space, counter-clockwise.
std::vector<Vector2> Outline(const Attachment& a);
// Ear-clipping triangulation of a simple polygon; returns index triples.
std::vector<int> Triangulate(const std::vector<Vector2>& polygon);
// Quads along a polyline of the given width, as triangles.
std::vector<Vector2> Stroke(const std::vector<Vector2>& line, float width, bool closed);
// Fills the attachment's fillMesh and strokeMesh.
void Bake(Attachment& a);
}  // namespace ShapeTessellator

}  // namespace engine
