#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "gameplay/GameConfig.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine
class HitPoint;

// The two hit points and the lane effects of holds (shown while holding, at the start and
// at the end). One in the "Game" scene; lives with it.
class LineHitManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> centerEffect;
    engine::Ref<HitPoint> m_pointLeft;
    engine::Ref<HitPoint> m_pointRight;
    engine::Ref<engine::GameObject> m_fxHoldLeft;
    engine::Ref<engine::GameObject> m_fxHoldRight;
    engine::Ref<engine::ParticleSystem> m_fxHoldLeftStart;
    engine::Ref<engine::ParticleSystem> m_fxHoldRightStart;
    engine::Ref<engine::ParticleSystem> m_fxHoldLeftEnd;
    engine::Ref<engine::ParticleSystem> m_fxHoldRightEnd;
    engine::Ref<engine::Transform> m_textPerfect;

    void Start() override;
    void ResetMe(bool isAll = true, bool isLeft = true);
    void PlayEffectHold(LineIndex lane);
    void PlayEffectHoldStart(LineIndex lane);
    void StopEffectHoldStart(LineIndex lane);
    void PlayEffectHoldEnd(LineIndex lane);
    engine::Transform* GetEffectPerfect(LineIndex lane) const;
    HitPoint* Point(LineIndex lane) const;
};
