#pragma once

#include <string>

#include "gameplay/PlayerAnimState.h"

// One entry of the character's animation list (scene data): which skeleton animation
// plays for a state, looping or not, at what speed.
struct PlayerAnimInfo {
    std::string m_animName;
    PlayerAnimState m_animState = PlayerAnimState::Invalid;
    bool m_isLoop = false;
    float m_timeScale = 1;
};
