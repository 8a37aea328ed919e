#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/AchievementConfig.h"

// One entry of the achievement popup, laid out from its config. Lives with its popup.
class AchievementUI : public engine::Component {
public:
    AchievementConfig _config;
    engine::Ref<engine::Text> _nameTmp, _descriptionTmp;
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::GameObject> _iconDescription;

    // The layout tool: name, description and icon from the config; the description icon
    // shown exactly when the config says so; the entry's object named after the config.
    void UpdateConfig();
};
