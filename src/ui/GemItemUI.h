#pragma once

#include <cstdint>
#include <string>

#include "content/UnlockByType.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// One gem pack as the shop's gems page offers it. Authored data (assets/catalog/shop.json).
struct GemItemConfig {
    std::string namePackage;
    int32_t gemReward = 0;
    std::string description;
    UnlockByType unlockType = UnlockByType::Free;
};

// One entry of the gems page: the pack's name and description, and for a video pack its
// video button, which pays the pack through the reward popup once the video was watched.
// Lives with the shop popup.
class GemItemUI : public engine::Component {
public:
    GemItemConfig _config;
    engine::Ref<engine::Text> _nameTmp, _descriptionTmp;
    engine::Ref<engine::GameObject> _btnVideo;

    void Construct(const GemItemConfig& config);
    // The video button.
    void OnClick();
};
