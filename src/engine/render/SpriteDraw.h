#pragma once

#include <vector>

#include "engine/render/DrawContext.h"
#include "engine/render/Sprite.h"

// Drawing helpers shared by SpriteRenderer, Image and ParticleSystem. Internal to the
// engine's render and ui folders.
namespace engine {

// Maps a local point (x, y) to origin + axisX * x + axisY * y.
struct LocalFrame {
    Vector2 origin, axisX{1, 0}, axisY{0, 1};
    Vector2 operator()(Vector2 p) const { return origin + axisX * p.x + axisY * p.y; }
    Vector2 operator()(float x, float y) const { return origin + axisX * x + axisY * y; }
};

// Texture coordinates of a sprite's rect: u0 left, u1 right, v0 top, v1 bottom.
struct SpriteUV {
    float u0, v0, u1, v1;
};
SpriteUV UVOf(const Sprite& sprite);
// The raster size to ask for when `sprite` covers `pixelWidth` x `pixelHeight` pixels:
// 0 x 0 for raster textures; for vector ones the whole texture at a scale rounded up to
// a quarter-octave step, so a scaling tween does not rasterise every frame.
void VectorRasterSize(const Sprite& sprite, float pixelWidth, float pixelHeight, int& outW, int& outH);

// The sprite stretched over `box` (local units), or nine-sliced with its borders at
// `unitsPerPixel`-sized pixels.
void DrawSpriteBox(DrawContext& ctx, const Sprite& sprite, const LocalFrame& frame, Rect box, Color color, bool sliced,
                   float pixelsPerUnit, SpriteMaskInteraction mask);
// A solid polygon (outline in local units, any winding). With featherPx > 0 its edge
// fades out over that many pixels, which stands in for anti-aliasing.
void DrawSolidPolygon(DrawContext& ctx, const LocalFrame& frame, const std::vector<Vector2>& outline, Color color,
                      SpriteMaskInteraction mask, float featherPx = 0);
// A disc (inner 0) or a ring between inner and outer radius, local units; edges feathered
// as for polygons.
void DrawEllipse(DrawContext& ctx, const LocalFrame& frame, float outer, float inner, Color color,
                 SpriteMaskInteraction mask, float featherPx = 0);

}  // namespace engine
