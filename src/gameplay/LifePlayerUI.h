#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// The lives display: one icon per life, hidden with an effect when a life is lost. Hears
// onLifePlayerChanged from its creation to its destruction. One in the heads-up display.
class LifePlayerUI : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> _lifes;

    void Awake() override;
    void OnDestroy() override;
    void OnLifePlayerChanged(int32_t life);
};
