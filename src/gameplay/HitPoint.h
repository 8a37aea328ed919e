#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "gameplay/DetectRange.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

// A lane's hit point: its Perfect / Great / Cool boxes and the markers whose distances
// give the reaches. One per lane, held by LineHitManager; lives with the scene.
class HitPoint : public engine::Component {
public:
    engine::Ref<engine::Transform> m_transPerfect;
    engine::Ref<engine::Transform> m_transGood;
    engine::Ref<engine::Transform> m_transOk;
    engine::Ref<engine::Transform> m_fxPerfect;
    engine::Ref<engine::ParticleSystem> m_fxGreat;
    engine::Ref<engine::ParticleSystem> m_fxCool;
    DetectRange _rangePrefect;
    DetectRange _rangeGood;
    DetectRange _rangeOk;

    float GetDistanceCool() const { return DistanceTo(m_transOk.Get()); }
    float GetDistanceGreat() const { return DistanceTo(m_transGood.Get()); }
    float GetDistancePerfect() const { return DistanceTo(m_transPerfect.Get()); }
    bool IsOverlapRangePrefect(engine::Vector3 position) const;
    bool IsOverlapRangeGood(engine::Vector3 position) const;
    bool IsOverLapRangeOK(engine::Vector3 position) const;

private:
    float DistanceTo(const engine::Transform* marker) const;
};
