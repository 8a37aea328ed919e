#include "gameplay/NodeDecor.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/GameManager.h"

void NodeDecor::Awake() {
    if (!m_spriteRenderer) m_spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void NodeDecor::OnEnable() {
    SetMaskOutside(false);
    SetAlpha(1);
    m_pulsing = true;
    m_delay = 0.5f * GameManager::Random01();
    m_phase = 0;
}

// Alpha 1 -> 0.5 over 0.25 s and back, forever, after the start delay.
void NodeDecor::Update() {
    if (!m_pulsing) return;
    const float dt = engine::Time::deltaTime();
    if (m_delay > 0) {
        m_delay -= dt;
        return;
    }
    m_phase = std::fmod(m_phase + dt, 0.5f);
    const float t = m_phase < 0.25f ? m_phase / 0.25f : (0.5f - m_phase) / 0.25f;
    SetAlpha(1.f - 0.5f * t);
}

void NodeDecor::SetSprite(engine::SpritePtr sprite) {
    if (auto* r = m_spriteRenderer.Get(); r && sprite) r->SetSprite(std::move(sprite));
}

void NodeDecor::StopAnim() {
    m_pulsing = false;
    SetAlpha(1);
}

void NodeDecor::SetAlpha(float alpha) {
    if (auto* r = m_spriteRenderer.Get()) r->SetColor(r->color().WithAlpha(alpha));
}

void NodeDecor::SetMaskOutside(bool outside) {
    if (auto* r = m_spriteRenderer.Get())
        r->SetMaskInteraction(outside ? engine::SpriteMaskInteraction::VisibleOutsideMask
                                      : engine::SpriteMaskInteraction::None);
}
