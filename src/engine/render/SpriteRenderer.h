#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// What a SpriteRenderer draws: its sprite, or a solid shape in its colour.
enum class SpriteShape { Sprite, Rectangle, RoundedRectangle, Circle, Ring, Polygon };

// Simple draws the sprite at its own size; Sliced stretches it to `size` keeping the
// sprite's borders (nine-slice).
enum class SpriteDrawMode { Simple, Sliced };

// Draws a sprite (PNG, or SVG rasterised at the size it appears on screen) or a solid
// shape at its object's transform, tinted by its colour, optionally flipped. Shapes are
// sized in world units and centred on the object. A component of its object.
class SpriteRenderer : public Renderer {
public:
    const SpritePtr& sprite() const { return m_sprite; }
    // Also switches the renderer to showing the sprite (shape Sprite).
    void SetSprite(SpritePtr sprite);
    Color color() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    bool flipX() const { return m_flipX; }
    void SetFlipX(bool v) { m_flipX = v; }
    bool flipY() const { return m_flipY; }
    void SetFlipY(bool v) { m_flipY = v; }
    SpriteDrawMode drawMode() const { return m_drawMode; }
    void SetDrawMode(SpriteDrawMode m) { m_drawMode = m; }
    // Sliced size, or the shape's box, in world units.
    Vector2 size() const { return m_size; }
    void SetSize(Vector2 s) { m_size = s; }

    SpriteShape shape() const { return m_shape; }
    void SetRectangle(Vector2 size);
    void SetRoundedRectangle(Vector2 size, float cornerRadius);
    void SetCircle(float radius);
    // A ring between radius - thickness and radius.
    void SetRing(float radius, float thickness);
    // Points in local units, in order around the outline (convex or not; triangulated by ear
    // clipping).
    void SetPolygon(std::vector<Vector2> points);
    const std::vector<Vector2>& polygon() const { return m_polygon; }
    float cornerRadius() const { return m_cornerRadius; }
    float radius() const { return m_radius; }
    float thickness() const { return m_thickness; }

    Bounds bounds() const override;
    void Draw(DrawContext& ctx) const override;

private:
    SpritePtr m_sprite;
    Color m_color = Color::white();
    bool m_flipX = false, m_flipY = false;
    SpriteDrawMode m_drawMode = SpriteDrawMode::Simple;
    SpriteShape m_shape = SpriteShape::Sprite;
    Vector2 m_size{1, 1};
    float m_cornerRadius = 0, m_radius = 0.5f, m_thickness = 0.1f;
    std::vector<Vector2> m_polygon;
};

}  // namespace engine
