#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "progress/GhitarItemInfo.h"
#include "ui/GhitarItemConfig.h"

class GhitarItemUI;

// The shop's instruments page: the guitar cards as its direct children, in shop order.
// When it starts, every owned guitar's card takes its owned state, and the card of the
// guitar in use gets the selection marker. Lives with the shop popup.
class GhitarItemManager : public engine::Component {
public:
    std::vector<GhitarItemConfig> _configs;
    std::vector<GhitarItemInfoPtr> _ghitarInfos;
    std::vector<engine::Ref<GhitarItemUI>> _ghitarUIs;

    // The layout tool: one card per config from the guitar-card template, in order.
    void UpdateConfig();
    void Start() override;
};
