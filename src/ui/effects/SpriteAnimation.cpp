/*
 * OnEnable rewinds to the first sprite, Update counts timeCount down and steps on, and Show puts
 * the current sprite on the renderer.
 */
#include "ui/effects/SpriteAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void SpriteAnimation::Awake() {
    if (!spriteRender) spriteRender = GetComponent<engine::SpriteRenderer>();
}

void SpriteAnimation::OnEnable() {
    if (!spriteRender) spriteRender = GetComponent<engine::SpriteRenderer>();
    m_length = static_cast<int>(listSprite.size());
    timeCount = time;
    current = 0;
    Show();
}

void SpriteAnimation::Update() {
    // Read again each frame, so the list may change while playing; an empty one must leave before
    // the modulo below.
    m_length = static_cast<int>(listSprite.size());
    if (m_length == 0) return;
    timeCount -= engine::Time::deltaTime();
    if (timeCount >= 0) return;
    timeCount = time;
    current = (current + 1) % m_length;
    Show();
}

void SpriteAnimation::Show() {
    engine::SpriteRenderer* renderer = spriteRender.Get();
    // The bound check covers an empty list when OnEnable calls this.
    if (renderer && current < static_cast<int>(listSprite.size())) renderer->SetSprite(listSprite[current]);
}
