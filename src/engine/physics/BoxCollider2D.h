#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A box of `size` centred on the object's position plus offset, turned and scaled with
// the object. Owned by its GameObject.
class BoxCollider2D : public Collider2D {
public:
    explicit BoxCollider2D(Vector2 size = {1, 1}) : m_size(size) {}
    Vector2 size() const { return m_size; }
    void SetSize(Vector2 size) { m_size = {size.x < 0 ? 0 : size.x, size.y < 0 ? 0 : size.y}; }
    Shape2D WorldShape() const override;

private:
    Vector2 m_size;
};

}  // namespace engine
