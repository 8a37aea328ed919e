/*
 * Builds world shapes from each collider's size, offset and current transform, including the
 * bounding box that Physics2D::Overlap tests first.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"

namespace engine {

Shape2D CircleCollider2D::WorldShape() const {
    Shape2D s;
    s.circle = true;
    s.center = transform()->TransformPoint(offset());
    const Vector3 scale = transform()->lossyScale();
    // The absolute values keep a mirrored object's radius positive: radius 0.5 at scale (2, -3)
    // gives 1.5.
    s.radius = m_radius * std::max(std::abs(scale.x), std::abs(scale.y));
    s.min = s.center - Vector2{s.radius, s.radius};
    s.max = s.center + Vector2{s.radius, s.radius};
    return s;
}

Shape2D BoxCollider2D::WorldShape() const {
    Shape2D s;
    s.circle = false;
    const Vector2 h = m_size * 0.5f;
    const Vector2 o = offset();
    const Vector2 local[4] = {
        {o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    // Corners keep their order around the perimeter, because the quad tests treat neighbouring
    // entries as edges.
    for (int i = 0; i < 4; ++i) s.corners[i] = transform()->TransformPoint(local[i]);
    s.center = transform()->TransformPoint(o);
    s.min = s.max = s.corners[0];
    for (const Vector2& c : s.corners) {
        s.min = {std::min(s.min.x, c.x), std::min(s.min.y, c.y)};
        s.max = {std::max(s.max.x, c.x), std::max(s.max.y, c.y)};
    }
    return s;
}

}  // namespace engine
