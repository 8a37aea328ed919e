/*
 * Lends out reusable streak counters, with each object's own active flag as the only record of
 * whether it is in use.
 */
#include "gameplay/TextEffectManager.h"

#include "engine/core/GameObject.h"
#include "gameplay/TextEffectXPerfect.h"

void TextEffectManager::Awake() {
    TSingleton<TextEffectManager>::Awake();
    for (auto& ref : m_listTextPerfect)
        if (auto* t = ref.Get()) t->gameObject()->SetActive(false);
}

// Nothing is reserved here: until the caller activates the counter, another call returns the same
// one.
TextEffectXPerfect* TextEffectManager::GetTextPerfect() const {
    for (auto& ref : m_listTextPerfect)
        if (auto* t = ref.Get(); t && !t->gameObject()->activeSelf()) return t;
    return nullptr;
}
