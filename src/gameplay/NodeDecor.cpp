/*
 * Blinks one dot by looping a fade on its sprite's alpha. Enabling starts the loop and disabling
 * ends it through StopAnim, so a dot resting in the pool keeps no tween running.
 */
#include "gameplay/NodeDecor.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "gameplay/GameManager.h"

void NodeDecor::Awake() {
    if (!m_spriteRenderer) m_spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

// Alpha 1 -> 0.5 over 0.25 s and back, for ever, after a random start delay.
void NodeDecor::OnEnable() {
    SetMaskOutside(false);
    SetAlpha(1);
    // The callbacks capture this reference instead of the component and test it on each use, so a
    // renderer that has gone is skipped.
    engine::Ref<engine::SpriteRenderer> ref = m_spriteRenderer;
    engine::Tweens::Fade([ref] { return ref ? ref->color() : engine::Color{}; },
                         [ref](engine::Color c) {
                             // The random delay below keeps dots enabled together from blinking in
                             // step.
                             if (auto* r = ref.Get()) r->SetColor(c);
                         },
                         0.5f, 0.25f)
        .SetDelay(0.5f * GameManager::EffectRandom01())
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetId(gameObject())
        .SetTarget(this);
}

void NodeDecor::SetSprite(engine::SpritePtr sprite) {
    if (auto* r = m_spriteRenderer.Get(); r && sprite) r->SetSprite(std::move(sprite));
}

void NodeDecor::StopAnim() {
    // Finds the fade by the id given in OnEnable, so the two must stay the same. Alpha is restored
    // after the kill, or the fade could leave the dot half faded.
    engine::Tweens::Kill(gameObject());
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
