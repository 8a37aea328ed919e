/*
 * Turns each lane's key presses and releases into the same calls its touch area gets from
 * pointers.
 */
#include "gameplay/LaneKeys.h"

#include "gameplay/InputHandle.h"
#include "gameplay/KeyBindings.h"

void LaneKeys::Update() {
    for (auto [area, action] :
         {std::pair{m_left.Get(), KeyAction::LeftLane}, std::pair{m_right.Get(), KeyAction::RightLane}}) {
        if (!area) continue;
        // Down goes before up, so a press and release seen in one frame ends released.
        if (KeyBindings::Pressed(action)) area->OnDown();
        if (KeyBindings::Released(action)) area->OnUp();
    }
}
