/*
 * Keeps the list of enabled touch areas and tests world points against their shapes.
 */
#include "engine/input/TouchArea.h"

#include "engine/core/Transform.h"

namespace engine {

bool TouchArea::ContainsWorldPoint(Vector2 world) const {
    Vector3 s = transform()->lossyScale();
    // A zero scale has no inverse, so such an area catches nothing.
    if (s.x == 0 || s.y == 0) return false;
    Vector2 local = Vector2(transform()->InverseTransformPoint(world)) - m_offset;
    if (m_shape == Shape::Circle) return local.SqrMagnitude() <= m_radius * m_radius;
    return std::fabs(local.x) <= m_size.x * 0.5f && std::fabs(local.y) <= m_size.y * 0.5f;
}

void TouchArea::OnEnable() { S().all.push_back(this); }
void TouchArea::OnDisable() { std::erase(S().all, this); }

}  // namespace engine
