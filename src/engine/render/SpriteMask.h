#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/core/World.h"

namespace engine {

// A region that renderers with a mask interaction are cut to: VisibleInsideMask shows only
// what falls inside an enabled mask, VisibleOutsideMask only what falls outside every one.
// The region is the mask sprite's rectangle, or a rectangle, circle or convex polygon,
// placed by the object's transform. Cutting is exact geometry (no stencil), so it is the
// same in every backend. A component of its object.
class SpriteMask : public Component {
public:
    enum class Shape { SpriteRect, Rectangle, Circle, Polygon };

    const SpritePtr& sprite() const { return m_sprite; }
    void SetSprite(SpritePtr sprite) {
        m_sprite = std::move(sprite);
        m_shape = Shape::SpriteRect;
    }
    void SetRectangle(Vector2 size) {
        m_shape = Shape::Rectangle;
        m_size = size;
    }
    void SetCircle(float radius) {
        m_shape = Shape::Circle;
        m_radius = radius;
    }
    // Convex, local units.
    void SetPolygon(std::vector<Vector2> points) {
        m_shape = Shape::Polygon;
        m_points = std::move(points);
    }
    Shape shape() const { return m_shape; }

    // The region as a convex polygon in world units, counter-clockwise (circles as 48-gons).
    std::vector<Vector2> WorldPolygon() const;
    // True when the world point lies inside.
    bool Contains(Vector2 world) const;

    static const std::vector<SpriteMask*>& All() { return S().all; }
    void OnEnable() override;
    void OnDisable() override;

private:
    SpritePtr m_sprite;
    Shape m_shape = Shape::Rectangle;
    Vector2 m_size{1, 1};
    float m_radius = 0.5f;
    std::vector<Vector2> m_points;
    struct State {
        std::vector<SpriteMask*> all;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
