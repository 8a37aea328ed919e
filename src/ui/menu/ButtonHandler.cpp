/*
 * A click raises two events in order: the button's position with the shop flag, then its type.
 */
#include "ui/menu/ButtonHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "gameplay/EventHanlder.h"

void ButtonHandler::OnClick() {
    // A range test, so the shop types must stay next to each other in ButtonType.
    const bool isShop = static_cast<int>(_type) >= static_cast<int>(ButtonType::ShopDiamond) &&
                        static_cast<int>(_type) <= static_cast<int>(ButtonType::ShopInstruments);
    EventHanlder::OnSelectedButton(transform()->position(), isShop);
    EventHanlder::OnClick(_type);
}
