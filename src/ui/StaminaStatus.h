#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The menu's stamina counter. Stamina is not spent yet, so it shows a fixed 10.
class StaminaStatus : public engine::Component {
public:
    engine::Ref<engine::Text> m_tmpLevel;
    int m_level = 10;

    void Start() override;
};
