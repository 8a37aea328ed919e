/*
 * Measures a lane's reaches from its markers and asks each judgement range whether a position
 * overlaps it, relative to this object's transform.
 */
#include "gameplay/HitPoint.h"

#include "engine/core/Transform.h"

float HitPoint::DistanceTo(const engine::Transform* marker) const {
    if (!marker) return 0;
    // Measured in 2D, so a difference in depth adds nothing.
    return engine::Vector2::Distance(transform()->position(), marker->position());
}

bool HitPoint::IsOverlapRangePrefect(engine::Vector3 position) const {
    return _rangePrefect.IsOverlap(*transform(), position);
}
bool HitPoint::IsOverlapRangeGood(engine::Vector3 position) const {
    return _rangeGood.IsOverlap(*transform(), position);
}
bool HitPoint::IsOverLapRangeOK(engine::Vector3 position) const { return _rangeOk.IsOverlap(*transform(), position); }
