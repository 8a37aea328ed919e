#include "ui/BackgroundManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "gameplay/GameConfig.h"
#include "ui/BackgroundType.h"

void BackgroundManager::Awake() {
    TSingleton<BackgroundManager>::Awake();
    for (auto& ref : m_listBackground)
        if (auto* bg = ref.Get()) {
            bg->gameObject()->SetActive(true);
            bg->Record();
        }
}

void BackgroundManager::LoadBackground() {
    m_listPercentChangeBg = m_listPercentBg;
    m_isChangging = false;
    m_fading = nullptr;
    m_fadeTime = -1;
    for (auto& ref : m_listBackground)
        if (auto* bg = ref.Get()) {
            bg->PutDown();
            bg->gameObject()->SetActive(false);
        }
    m_currentIndex = 0;
    if (auto* first = BackgroundCurrent()) first->gameObject()->SetActive(true);
}

void BackgroundManager::ChangeColorBackground() {
    if (m_listBackground.empty()) return;
    if (BackgroundType* old = m_fading.Get()) old->gameObject()->SetActive(false);
    if (BackgroundType* current = BackgroundCurrent()) {
        current->Raise();
        m_fading = current;
        m_fadeTime = 0;
        m_isChangging = true;
    }
    m_currentIndex = (m_currentIndex + 1) % static_cast<int32_t>(m_listBackground.size());
    if (BackgroundType* next = BackgroundCurrent()) next->PutDown();
}

// The old background fades to nothing over the cross-fade time, then hides.
void BackgroundManager::Update() {
    if (m_fadeTime < 0) return;
    m_fadeTime += engine::Time::deltaTime();
    const float t = std::min(m_fadeTime / GameConfig::TIME_CHANGE_BACKGROUND, 1.f);
    BackgroundType* old = m_fading.Get();
    if (old && old != BackgroundCurrent()) old->SetAlphaFactor(1.f - t);
    if (t >= 1.f) {
        if (old && old != BackgroundCurrent()) old->gameObject()->SetActive(false);
        m_fading = nullptr;
        m_fadeTime = -1;
        m_isChangging = false;
    }
}

BackgroundType* BackgroundManager::BackgroundCurrent() const {
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<int32_t>(m_listBackground.size())) return nullptr;
    return m_listBackground[static_cast<size_t>(m_currentIndex)].Get();
}
