#pragma once

#include "engine/core/Component.h"
#include "ui/ButtonType.h"

// A tab button of the menu or the shop: moves its row's highlight and switches the page.
// A component of the button; lives with it.
class ButtonHandler : public engine::Component {
public:
    ButtonType _type = ButtonType::None;

    void OnClick();
};
