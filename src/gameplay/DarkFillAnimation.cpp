#include "gameplay/DarkFillAnimation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

void DarkFillAnimation::Awake() {
    if (!m_sprRenderer) m_sprRenderer = GetComponent<engine::SpriteRenderer>();
}

void DarkFillAnimation::OnEnable() {
    if (auto* r = m_sprRenderer.Get()) r->SetColor(r->color().WithAlpha(0));
    m_from = 0;
    m_to = 0.5f;
    m_time = 0;
    m_fading = true;
    m_hideWhenDone = false;
}

void DarkFillAnimation::Hide() {
    if (!gameObject()->activeInHierarchy()) {
        gameObject()->SetActive(false);
        return;
    }
    m_from = m_sprRenderer ? m_sprRenderer->color().a : 0.5f;
    m_to = 0;
    m_time = 0;
    m_fading = true;
    m_hideWhenDone = true;
}

void DarkFillAnimation::Update() {
    if (!m_fading) return;
    m_time += engine::Time::deltaTime();
    const float t = std::min(m_time / 0.3f, 1.f);
    if (auto* r = m_sprRenderer.Get()) r->SetColor(r->color().WithAlpha(m_from + (m_to - m_from) * t));
    if (t >= 1.f) {
        m_fading = false;
        if (m_hideWhenDone) gameObject()->SetActive(false);
    }
}
