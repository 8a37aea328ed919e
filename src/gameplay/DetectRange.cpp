/*
 * Tests a point against an axis-aligned box around a transform, in x and y; z is ignored.
 */
#include "gameplay/DetectRange.h"

#include "engine/core/Transform.h"

bool DetectRange::IsOverlap(const engine::Transform& center, engine::Vector3 point) const {
    const engine::Vector3 p = center.position();
    // At x 2 with front 1 and behind 0.5 the box spans 1.5 to 3, or 1 to 2.5 when facing left.
    const bool facingLeft = center.localScale().x < 0;
    const float minX = facingLeft ? p.x - _front : p.x - _behind;
    const float maxX = facingLeft ? p.x + _behind : p.x + _front;
    return point.x >= minX && point.x <= maxX && point.y >= p.y - _down && point.y <= p.y + _up;
}
