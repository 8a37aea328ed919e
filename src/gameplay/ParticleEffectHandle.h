#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
}
class EffectTimeToLive;

// An impact flash at a hit point ("ImpactAttackLeft", "ImpactAttackRight"): plays its
// particle system once and deactivates itself after one run. Pooled.
class ParticleEffectHandle : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> m_fx;
    float m_timeToLive = 0;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Play();

private:
    float m_age = 0;
};
