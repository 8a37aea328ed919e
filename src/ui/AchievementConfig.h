#pragma once

#include <string>

#include "engine/render/Sprite.h"

// One achievement as authored: its name, description, icon and whether its entry shows the
// small description icon. `_reward` is kept with it; nothing reads it yet.
class AchievementConfig {
public:
    std::string _name;
    std::string _description;
    int _reward = 0;
    engine::SpritePtr _icon;
    bool _isHideIconDescription = false;

    const std::string& Name() const { return _name; }
    const std::string& Description() const { return _description; }
    const engine::SpritePtr& Icon() const { return _icon; }
    bool IsHideIconDescription() const { return _isHideIconDescription; }
};
