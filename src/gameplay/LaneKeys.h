#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class InputHandle;

// Keyboard and game-controller play: the left lane's keys (KeyBindings: F, the left arrow,
// the left shoulder, X, d-pad left) press the left touch area and the right lane's the
// right one, for as long as one is held. One in the "Game" scene.
class LaneKeys : public engine::Component {
public:
    engine::Ref<InputHandle> m_left;
    engine::Ref<InputHandle> m_right;

    void Update() override;
};
