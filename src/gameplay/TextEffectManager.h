#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "services/TSingleton.h"

class TextEffectXPerfect;

// Holds the Perfect streak counters and hands out a resting one. A scene singleton of the
// "Game" scene.
class TextEffectManager : public TSingleton<TextEffectManager> {
public:
    std::vector<engine::Ref<TextEffectXPerfect>> m_listTextPerfect;
    std::vector<engine::Ref<engine::GameObject>> m_listTextHoldBonus;

    void Awake() override;
    // The first inactive counter in list order, or null when all are busy.
    TextEffectXPerfect* GetTextPerfect() const;
};
