#include "gameplay/UIHub.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "gameplay/InputHandle.h"

namespace {
constexpr float kPi = 3.14159265f;
float BackIn(float t) {
    constexpr float s = 1.70158f;
    return t * t * ((s + 1) * t - s);
}
float ElasticOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
}
void SetScale(engine::Transform* t, float s) {
    if (t) t->SetLocalScale({s, s, 1});
}
}  // namespace

void UIHub::Start() {
    if (!m_rectScore && m_tmpScore) m_rectScore = m_tmpScore->transform();
    if (auto* rect = m_rectScore.Get()) m_posOrigin = rect->localPosition();
}

void UIHub::Update() {
    const float dt = engine::Time::deltaTime();
    GameManager* gm = GameManager::Instance();
    if (gm && m_score != gm->Score()) {
        m_score = gm->Score();
        if (auto* text = m_tmpScore.Get()) text->SetText(std::to_string(m_score));
        if (auto* rect = m_rectScore.Get()) {
            rect->SetLocalPosition(m_posOrigin);
            SetScale(rect, 1);
        }
        m_scorePulseTime = 0;
    }
    // Score pulse: scale 1 -> 1.4 over 0.15 s with a back-in ease, then back (yoyo twice).
    if (m_scorePulseTime >= 0) {
        m_scorePulseTime += dt;
        const float t = m_scorePulseTime;
        const float u = t < 0.15f ? t / 0.15f : std::max(0.f, (0.3f - t) / 0.15f);
        SetScale(m_rectScore.Get(), 1.f + 0.4f * BackIn(u));
        if (t >= 0.3f) m_scorePulseTime = -1;
    }
    // "complete": waits 0.5 s at scale 0, then 0 -> 1.3 over 0.5 s, elastic out.
    if (m_completeTime >= 0) {
        m_completeTime += dt;
        const float u = std::clamp((m_completeTime - 0.5f) / 0.5f, 0.f, 1.f);
        if (auto* obj = m_tmpComplete.Get()) SetScale(obj->transform(), 1.3f * ElasticOut(u));
        if (m_completeTime >= 1.f) m_completeTime = -1;
    }
    // Damage: alpha 0 -> 1 over 0.25 s, four legs as a yoyo (two flashes), then hidden.
    if (m_damageTime >= 0) {
        m_damageTime += dt;
        const float leg = std::fmod(m_damageTime, 0.5f);
        const float a = leg < 0.25f ? leg / 0.25f : (0.5f - leg) / 0.25f;
        if (auto* img = m_imgDamageFill.Get()) {
            img->SetColor(img->color().WithAlpha(a));
            if (m_damageTime >= 1.f) {
                img->gameObject()->SetActive(false);
                m_damageTime = -1;
            }
        } else {
            m_damageTime = -1;
        }
    }
}

void UIHub::ResetMe() {
    if (auto* tut = m_tutorialIngame.Get()) tut->SetActive(false);
    if (auto* obj = m_tmpComplete.Get()) obj->SetActive(false);
    m_completeTime = -1;
    m_score = -1;
    if (auto* in = m_inputLeft.Get()) in->ResetMe();
    if (auto* in = m_inputRight.Get()) in->ResetMe();
    if (auto* img = m_imgDamageFill.Get()) img->gameObject()->SetActive(false);
    m_damageTime = -1;
}

void UIHub::ShowTextComplete() {
    if (auto* obj = m_tmpComplete.Get()) {
        obj->SetActive(true);
        SetScale(obj->transform(), 0);
        m_completeTime = 0;
    }
}

void UIHub::ShowDamageFill() {
    if (auto* img = m_imgDamageFill.Get()) {
        img->gameObject()->SetActive(true);
        img->SetColor(img->color().WithAlpha(0));
        m_damageTime = 0;
    }
}

bool UIHub::CheckDoubleTap() const {
    return m_inputLeft && m_inputRight && m_inputLeft->m_isPressDoubleTap && m_inputRight->m_isPressDoubleTap;
}
