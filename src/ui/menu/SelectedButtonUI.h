#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// The highlight under the chosen tab of one row (the menu's or the shop's). A component
// of the marker; lives with its row.
class SelectedButtonUI : public engine::Component {
public:
    bool _isShop = false;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnSelectedButton(engine::Vector3 position, bool isShop);
};
