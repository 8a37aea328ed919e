/*
 * Keeps one entry of a background list current and cross-fades to the next. Awake has each
 * background record its opacities, LoadBackground returns to entry 0, and ChangeColorBackground
 * raises the old entry, fades it and lays the next one beneath. Fade tweens carry this object as
 * their id, which is how a reload or another change finds and kills them.
 */
#include "ui/BackgroundManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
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
    // Copied afresh on each load, so m_listPercentBg keeps its configured values.
    m_listPercentChangeBg = m_listPercentBg;
    m_isChangging = false;
    engine::Tweens::Kill(gameObject());
    m_fading = nullptr;
    for (auto& ref : m_listBackground)
        if (auto* bg = ref.Get()) {
            // PutDown also activates the object, so hiding has to come after it.
            bg->PutDown();
            bg->gameObject()->SetActive(false);
        }
    m_currentIndex = 0;
    if (auto* first = BackgroundCurrent()) first->gameObject()->SetActive(true);
}

// The old background, in front, fades to nothing while the next one lies under it.
void BackgroundManager::ChangeColorBackground() {
    if (m_listBackground.empty()) return;
    engine::Tweens::Kill(gameObject(), true);
    if (BackgroundType* current = BackgroundCurrent()) {
        current->Raise();
        m_fading = current;
        m_isChangging = true;
        // The callbacks hold references rather than pointers, since either object may be destroyed
        // before the fade ends.
        engine::Ref<BackgroundType> old(current);
        engine::Ref<BackgroundManager> self(this);
        engine::Tweens::Float(1.f, 0.f, GameConfig::TIME_CHANGE_BACKGROUND,
                              [old](float f) {
                                  if (auto* bg = old.Get()) bg->SetAlphaFactor(f);
                              })
            .SetId(gameObject())
            .SetTarget(this)
            .OnComplete([old, self] {
                BackgroundManager* m = self.Get();
                // The index may have wrapped round to the faded background, and the current one
                // must stay active.
                if (auto* bg = old.Get(); bg && m && bg != m->BackgroundCurrent()) bg->gameObject()->SetActive(false);
                if (m) {
                    m->m_fading = nullptr;
                    m->m_isChangging = false;
                }
            });
    }
    // Wraps at the end: with three entries, 0, 1, 2, then 0 again.
    m_currentIndex = (m_currentIndex + 1) % static_cast<int32_t>(m_listBackground.size());
    if (BackgroundType* next = BackgroundCurrent()) next->PutDown();
}

BackgroundType* BackgroundManager::BackgroundCurrent() const {
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<int32_t>(m_listBackground.size())) return nullptr;
    return m_listBackground[static_cast<size_t>(m_currentIndex)].Get();
}
