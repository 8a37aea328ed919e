#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A circle around the object's position plus offset; the radius grows with the larger of
// the object's two world scale factors. Owned by its GameObject.
class CircleCollider2D : public Collider2D {
public:
    explicit CircleCollider2D(float radius = 0.5f) : m_radius(radius) {}
    float radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius < 0 ? 0 : radius; }
    Shape2D WorldShape() const override;

private:
    float m_radius;
};

}  // namespace engine
