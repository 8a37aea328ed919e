#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The menu's player-level counter: always shows the record's level (1 before the first).
class LevelStatus : public engine::Component {
public:
    engine::Ref<engine::Text> m_tmpLevel;
    int32_t m_level = -1;

    void Start() override;
    void Update() override;

private:
    void Show(int32_t level);
};
