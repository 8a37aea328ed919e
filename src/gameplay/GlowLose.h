#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
}

// A blinking glow: toggles its sprite every 0.15 s from its start until it is disabled.
class GlowLose : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> m_spriteRenderer;

    void Start() override;
    void Update() override;

private:
    float m_time = 0;
};
