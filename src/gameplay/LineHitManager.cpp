/*
 * Switches the hold effects of the two lanes and hands out their hit points. Each per-lane call
 * takes the left member for LeftLine and the right one for any other value, and an unset reference
 * is skipped without a sound or an error.
 */
#include "gameplay/LineHitManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/GameManager.h"
#include "gameplay/HitPoint.h"

void LineHitManager::Start() {
    if (auto* text = m_textPerfect.Get(); text && m_pointLeft) text->SetPosition(m_pointLeft->transform()->position());
    ResetMe();
}

// Both arguments are ignored, so a call clears both lanes whatever it passes.
void LineHitManager::ResetMe(bool /*isAll*/, bool /*isLeft*/) {
    if (auto* fx = m_fxHoldLeftEnd.Get()) fx->Stop();
    if (auto* fx = m_fxHoldRightEnd.Get()) fx->Stop();
    GameManager* gm = GameManager::Instance();
    // The holding effect survives a reset while the GameManager still reports that lane as held.
    // Without a GameManager both are switched off.
    if (auto* fx = m_fxHoldLeft.Get(); fx && !(gm && gm->m_isLeftHold)) fx->SetActive(false);
    if (auto* fx = m_fxHoldRight.Get(); fx && !(gm && gm->m_isRightHold)) fx->SetActive(false);
}

void LineHitManager::PlayEffectHold(LineIndex lane) {
    if (auto* fx = (lane == LineIndex::LeftLine ? m_fxHoldLeft : m_fxHoldRight).Get()) fx->SetActive(true);
}

void LineHitManager::PlayEffectHoldStart(LineIndex lane) {
    if (auto* fx = (lane == LineIndex::LeftLine ? m_fxHoldLeftStart : m_fxHoldRightStart).Get()) fx->Play();
}

void LineHitManager::StopEffectHoldStart(LineIndex lane) {
    if (auto* fx = (lane == LineIndex::LeftLine ? m_fxHoldLeftStart : m_fxHoldRightStart).Get()) fx->Stop();
}

void LineHitManager::PlayEffectHoldEnd(LineIndex lane) {
    if (auto* fx = (lane == LineIndex::LeftLine ? m_fxHoldLeftEnd : m_fxHoldRightEnd).Get()) fx->Play();
}

HitPoint* LineHitManager::Point(LineIndex lane) const {
    return (lane == LineIndex::LeftLine ? m_pointLeft : m_pointRight).Get();
}

// Null both when the lane has no hit point and when the point has no effect, so callers must
// check.
engine::Transform* LineHitManager::GetEffectPerfect(LineIndex lane) const {
    HitPoint* p = Point(lane);
    return p ? p->m_fxPerfect.Get() : nullptr;
}
