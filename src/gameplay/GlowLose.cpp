/*
 * Sums frame time and flips the sprite's enabled state at most once per frame.
 */
#include "gameplay/GlowLose.h"

#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

void GlowLose::Start() {
    if (!m_spriteRenderer) m_spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void GlowLose::Update() {
    m_time += engine::Time::deltaTime();
    if (m_time < 0.15f) return;
    // Time past the threshold is dropped, not carried over.
    m_time = 0;
    if (auto* r = m_spriteRenderer.Get()) r->SetEnabled(!r->enabled());
}
