/*
 * Turns one sprite or solid shape into draw calls and reports its world-space extent. The setters
 * choose the shape and store its measures, which bounds() and Draw() read later. Draw() reduces
 * the transform to an origin and two axis vectors, applies the flips to those, and hands local
 * geometry to the SpriteDraw helpers. bounds() goes through LocalBox instead and needs no
 * DrawContext.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Geometry.h"
#include "engine/render/SpriteDraw.h"

namespace engine {

void SpriteRenderer::SetSprite(SpritePtr sprite) {
    m_sprite = std::move(sprite);
    m_shape = SpriteShape::Sprite;
}

void SpriteRenderer::SetRectangle(Vector2 size) {
    m_shape = SpriteShape::Rectangle;
    m_size = size;
}

void SpriteRenderer::SetRoundedRectangle(Vector2 size, float cornerRadius) {
    m_shape = SpriteShape::RoundedRectangle;
    m_size = size;
    m_cornerRadius = cornerRadius;
}

void SpriteRenderer::SetCircle(float radius) {
    m_shape = SpriteShape::Circle;
    m_radius = radius;
    // LocalBox takes the extent of a circle or ring from m_size, not from the radius, so the two
    // must be set together.
    m_size = {radius * 2, radius * 2};
}

void SpriteRenderer::SetRing(float radius, float thickness) {
    m_shape = SpriteShape::Ring;
    m_radius = radius;
    m_thickness = thickness;
    m_size = {radius * 2, radius * 2};
}

void SpriteRenderer::SetPolygon(std::vector<Vector2> points) {
    m_shape = SpriteShape::Polygon;
    m_polygon = std::move(points);
}

namespace {
// Shapes fade out over a pixel at their edge: SDL draws triangles without anti-aliasing.
constexpr float kFeatherPx = 1.f;

// The local box of what the renderer draws, before the transform.
Rect LocalBox(const SpriteRenderer& r) {
    switch (r.shape()) {
        case SpriteShape::Sprite: {
            if (!r.sprite()) return {};
            Vector2 size = r.drawMode() == SpriteDrawMode::Sliced ? r.size() : r.sprite()->size();
            Vector2 pivot = r.sprite()->pivot();
            // The pivot is a fraction of the size and lands on the local origin: a 2 x 1 sprite
            // with pivot (0.5, 0) spans x from -1 to 1 and y from 0 to 1.
            return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        }
        case SpriteShape::Polygon: {
            if (r.polygon().empty()) return {};
            // The limits start inside out, so the first point replaces all four. The empty outline
            // has to return before this, or the inverted values would leak into the box.
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (auto p : r.polygon()) {
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            return {x0, y0, x1 - x0, y1 - y0};
        }
        default: return {-r.size().x * 0.5f, -r.size().y * 0.5f, r.size().x, r.size().y};
    }
}
}  // namespace

Bounds SpriteRenderer::bounds() const {
    Rect box = LocalBox(*this);
    const Transform* t = transform();
    // Rotation can make any corner the outermost one, so all four are transformed: a 1 x 1 box
    // turned by 45 degrees comes out about 1.41 wide and high.
    Vector2 corners[4] = {{box.x, box.y},
                          {box.x + box.width, box.y},
                          {box.x + box.width, box.y + box.height},
                          {box.x, box.y + box.height}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto c : corners) {
        Vector2 w = t->TransformPoint(c);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    float z = t->position().z;
    return {{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, z}, {x1 - x0, y1 - y0, 0}};
}

void SpriteRenderer::Draw(DrawContext& ctx) const {
    const Transform* t = transform();
    Vector2 o = t->TransformPoint({0, 0, 0});
    // Transforming the unit points and subtracting the origin leaves rotation and scale without
    // the translation, which the frame adds back through its own origin.
    Vector2 ax = Vector2(t->TransformPoint({1, 0, 0})) - o;
    Vector2 ay = Vector2(t->TransformPoint({0, 1, 0})) - o;
    // Negating an axis mirrors about the local origin, so a flipped sprite turns over around its
    // pivot and the object's position stays put.
    if (m_flipX) ax = -ax;
    if (m_flipY) ay = -ay;
    LocalFrame frame{o, ax, ay};
    const SpriteMaskInteraction mask = maskInteraction();
    switch (m_shape) {
        case SpriteShape::Sprite: {
            if (!m_sprite) return;
            Vector2 size = m_drawMode == SpriteDrawMode::Sliced ? m_size : m_sprite->size();
            Vector2 pivot = m_sprite->pivot();
            Rect box{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
            DrawSpriteBox(ctx, *m_sprite, frame, box, m_color, m_drawMode == SpriteDrawMode::Sliced,
                          m_sprite->pixelsPerUnit(), mask);
            return;
        }
        case SpriteShape::Rectangle:
            DrawSolidPolygon(ctx, frame, geometry::RoundedRect(m_size, 0, 1), m_color, mask, kFeatherPx);
            return;
        case SpriteShape::RoundedRectangle: {
            // Corner radius in screen pixels, scaled by the x axis: radius 0.25 at scale 2 and 100
            // pixels per unit gives 50.
            float rpx = m_cornerRadius * ax.Magnitude() * ctx.pixelsPerUnit();
            // Each corner is a quarter circle, so it gets a quarter of a full circle's segments,
            // but at least 2 so that tiny corners are still cut.
            int seg = std::max(2, geometry::CircleSegments(rpx) / 4);
            DrawSolidPolygon(ctx, frame, geometry::RoundedRect(m_size, m_cornerRadius, seg), m_color, mask, kFeatherPx);
            return;
        }
        case SpriteShape::Circle: DrawEllipse(ctx, frame, m_radius, 0, m_color, mask, kFeatherPx); return;
        case SpriteShape::Ring:
            // A thickness above the radius would make the inner radius negative; clamped to 0, the
            // ring becomes a full disc.
            DrawEllipse(ctx, frame, m_radius, std::max(0.f, m_radius - m_thickness), m_color, mask, kFeatherPx);
            return;
        case SpriteShape::Polygon: DrawSolidPolygon(ctx, frame, m_polygon, m_color, mask, kFeatherPx); return;
    }
}

}  // namespace engine
