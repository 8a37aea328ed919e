/*
 * Moves the tab highlight to the position sent with a selection event.
 */
#include "ui/menu/SelectedButtonUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "gameplay/EventHanlder.h"

void SelectedButtonUI::Awake() { EventHanlder::onSelectedButton().Add(this, &SelectedButtonUI::OnSelectedButton); }

void SelectedButtonUI::OnDestroy() {
    EventHanlder::onSelectedButton().Remove(this, &SelectedButtonUI::OnSelectedButton);
}

void SelectedButtonUI::OnSelectedButton(engine::Vector3 position, bool isShop) {
    // Both rows share one event; each marker reacts to its own row.
    if (isShop != _isShop) return;
    const engine::Vector3 here = transform()->position();
    // Already there: skip the redundant move.
    if (here.x == position.x && here.y == position.y && here.z == position.z) return;
    transform()->SetPosition(position);
}
