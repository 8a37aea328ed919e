#pragma once

#include "engine/core/Component.h"

// Turns its object clockwise at a steady rate on real time, so a wait indicator keeps
// turning while the game is paused for an advertisement.
class SpinUI : public engine::Component {
public:
    float m_degreesPerSecond = 270.f;
    void Update() override;
};
