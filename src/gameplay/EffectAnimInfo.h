#pragma once

#include <string>

// One entry of a skeletal effect's animation list (scene data): "none" and "animation".
struct EffectAnimInfo {
    std::string m_animName;
    bool m_isLoop = false;
    float m_timeScale = 1;
};
