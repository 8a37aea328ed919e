#include "gameplay/ParticleEffectHandle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

void ParticleEffectHandle::Awake() {
    if (!m_fx) m_fx = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
}

void ParticleEffectHandle::OnEnable() {
    if (!m_fx) Awake();
    if (auto* fx = m_fx.Get()) m_timeToLive = fx->main.duration;
    m_age = 0;
}

// The life-time of one run: the object goes back to the pool when it is over.
void ParticleEffectHandle::Update() {
    m_age += engine::Time::deltaTime();
    if (m_age >= m_timeToLive) gameObject()->SetActive(false);
}

void ParticleEffectHandle::Play() {
    if (auto* fx = m_fx.Get()) fx->Play();
}
