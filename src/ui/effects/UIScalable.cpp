/*
 * Builds a new sprite from the same texture and rect and sets it as the image's override.
 */
#include "ui/effects/UIScalable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void UIScalable::Start() {
    if (m_started) return;
    // Set before the checks, so an image without a sprite is not tried again.
    m_started = true;
    auto* image = GetComponent<engine::Image>();
    if (!image || !image->sprite()) return;
    const engine::SpritePtr& s = image->sprite();
    image->SetOverrideSprite(engine::Sprite::Create(s->texture(), s->rect(), {0.5f, 0.5f}, 100.f, m_border));
}
