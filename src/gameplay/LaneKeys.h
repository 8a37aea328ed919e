#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class InputHandle;

// Keyboard play on the desktop: F or the left arrow presses the left touch area, J or the
// right arrow the right one, for as long as the key is held. One in the "Game" scene.
class LaneKeys : public engine::Component {
public:
    engine::Ref<InputHandle> m_left;
    engine::Ref<InputHandle> m_right;

    void Update() override;
};
