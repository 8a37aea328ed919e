#include "gameplay/TextEffectXPerfect.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/TextRenderer.h"
#include "gameplay/GameManager.h"

float TextEffectXPerfect::BackOut(float t) {
    constexpr float s = 1.70158f;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

void TextEffectXPerfect::Awake() {
    m_trans = transform();
    if (!m_tmp) m_tmp = GetComponent<engine::TextRenderer>();
    m_scaleOrigin = m_trans->localScale();
    m_scaleTarget = m_scaleOrigin * (1 + 30.f / 100.f);
}

void TextEffectXPerfect::OnEnable() {
    GameManager* gm = GameManager::Instance();
    if (m_type == TypeTextEffect::Perfect && gm)
        if (auto* text = m_tmp.Get()) {
            std::string shown;
            if (gm->PerfectIndex() > 1) shown.append("X").append(std::to_string(gm->PerfectIndex()));
            text->SetText(shown);
        }
    m_time = 0;
    m_start = m_trans->position();
    if (auto* text = m_tmp.Get()) text->SetColor(text->color().WithAlpha(1));
    m_trans->SetLocalScale({0, 0, 0});
}

void TextEffectXPerfect::Update() {
    m_time += engine::Time::deltaTime();
    if (m_time < 0.3f) {
        const float s = BackOut(m_time / 0.3f);
        m_trans->SetLocalScale({s, s, 1});
        return;
    }
    m_trans->SetLocalScale({1, 1, 1});
    const float u = std::min((m_time - 0.3f) / 0.5f, 1.f);
    m_trans->SetPosition(m_start + engine::Vector3{0, 2.f * u, 0});
    if (auto* text = m_tmp.Get()) text->SetColor(text->color().WithAlpha(1.f - u));
    if (u >= 1.f) gameObject()->SetActive(false);
}
