/*
 * Adds up the frame time in which no animation runs and deactivates the object once the sum passes
 * the limit.
 */
#include "gameplay/EffectTimeToLive.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "gameplay/EffectSkelHandle.h"

void EffectTimeToLive::Awake() {
    if (!m_effect) m_effect = GetComponent<EffectSkelHandle>();
}

void EffectTimeToLive::Update() {
    if (!m_effect || m_effect->AnimationIsRunning()) return;
    countTime += engine::Time::deltaTime();
    if (countTime > kLifeSec) gameObject()->SetActive(false);
}
