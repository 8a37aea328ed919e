/*
 * Runs one pop-up animation each time the object is activated. OnEnable resets the look and starts
 * a tween sequence whose last step deactivates the object, and OnDisable then kills what is left
 * under the object's id. The alpha helpers let the same fade work on a sprite or a text.
 */
#include "gameplay/TextEffectAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/Tweens.h"

void TextEffectAnim::Awake() {
    m_trans = transform();
    if (!m_spriteRenderer) m_spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

// Pops up to its scale (back out), then rises 2 and fades out together, then goes back to
// the pool.
void TextEffectAnim::OnEnable() {
    // The previous run left the word faded out, so alpha and scale are reset before it shows
    // again.
    SetAlpha(1);
    m_trans->SetLocalScale({0, 0, 0});
    engine::Ref<TextEffectAnim> self(this);
    auto fade = engine::Tweens::Fade(
        [self] {
            // White is only a filler: the setter takes the alpha alone and keeps the word's own
            // colour.
            return engine::Color{1, 1, 1, self ? self->Alpha() : 0.f};
        },
        [self](engine::Color c) {
            if (auto* s = self.Get()) s->SetAlpha(c.a);
        },
        0.f, 0.5f);
    // The fade runs alongside the rise, so the whole takes 0.3 + 0.5 = 0.8 s. The end height is
    // worked out here, so the object must be placed before it is activated.
    engine::Tweens::NewSequence()
        .Append(engine::Tweens::Scale(m_trans, m_scaleTarget, 0.3f).SetEase(engine::Ease::OutBack))
        .Append(engine::Tweens::MoveY(m_trans, m_trans->position().y + 2.f, 0.5f))
        .Join(fade)
        .AppendCallback([self] {
            if (auto* s = self.Get()) s->gameObject()->SetActive(false);
        })
        .SetId(gameObject())
        .SetTarget(this);
}

// Uses the id given to the sequence, so an interrupted run cannot carry on into the next use.
void TextEffectAnim::OnDisable() { engine::Tweens::Kill(gameObject()); }

float TextEffectAnim::Alpha() const {
    if (auto* r = m_spriteRenderer.Get()) return r->color().a;
    if (auto* t = m_text.Get()) return t->color().a;
    return 0;
}

void TextEffectAnim::SetAlpha(float alpha) {
    if (auto* r = m_spriteRenderer.Get()) r->SetColor(r->color().WithAlpha(alpha));
    if (auto* t = m_text.Get()) t->SetColor(t->color().WithAlpha(alpha));
}
