#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The menu's gem counter: shows the player's gems and follows every change of them.
// Lives with its label.
class GemStatus : public engine::Component {
public:
    engine::Ref<engine::Text> m_tmpLevel;

    void Start() override;
    void OnDestroy() override;

private:
    void OnGemChanged(int32_t gem);
    bool m_subscribed = false;
};
