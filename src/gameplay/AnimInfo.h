#pragma once

#include <string>

#include "gameplay/AnimState.h"

// One entry of an obstacle's animation list (scene data).
struct AnimInfo {
    std::string m_animName;
    AnimState m_animState = AnimState::Invalid;
    bool m_isLoop = false;
    float m_timeScale = 1;
};
