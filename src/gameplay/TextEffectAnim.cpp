#include "gameplay/TextEffectAnim.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "gameplay/TextEffectXPerfect.h"

void TextEffectAnim::Awake() {
    m_trans = transform();
    if (!m_spriteRenderer) m_spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void TextEffectAnim::OnEnable() {
    m_time = 0;
    m_start = m_trans->position();
    SetAlpha(1);
    m_trans->SetLocalScale({0, 0, 0});
}

// Scale to the target over 0.3 s (back out); then rise 2 and fade out over 0.5 s.
void TextEffectAnim::Update() {
    m_time += engine::Time::deltaTime();
    if (m_time < 0.3f) {
        m_trans->SetLocalScale(m_scaleTarget * TextEffectXPerfect::BackOut(m_time / 0.3f));
        return;
    }
    m_trans->SetLocalScale(m_scaleTarget);
    const float u = std::min((m_time - 0.3f) / 0.5f, 1.f);
    m_trans->SetPosition(m_start + engine::Vector3{0, 2.f * u, 0});
    SetAlpha(1.f - u);
    if (u >= 1.f) gameObject()->SetActive(false);
}

void TextEffectAnim::SetAlpha(float alpha) {
    if (auto* r = m_spriteRenderer.Get()) r->SetColor(r->color().WithAlpha(alpha));
    if (auto* t = m_text.Get()) t->SetColor(t->color().WithAlpha(alpha));
}
