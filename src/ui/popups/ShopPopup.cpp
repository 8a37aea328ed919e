/*
 * Switches the shop between its pages and keeps the tabs in step. Presses arrive through the event
 * hub as button kinds; OnClick turns a kind into a page and ShowPage does the switch. InitPopup
 * subscribes and OnClose or OnDestroy unsubscribes, with m_listening recording whether that is
 * still to be done.
 */
#include "ui/popups/ShopPopup.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "gameplay/EventHanlder.h"

namespace {
constexpr float kSlideSec = 0.25f;
}

void ShopPopup::InitPopup() {
    Popup::InitPopup();
    EventHanlder::onClick().Add(this, &ShopPopup::OnClick);
    m_listening = true;
    if (engine::ScrollRect* scroll = _scrollRect.Get())
        scroll->verticalScrollbarVisibility = engine::ScrollRect::ScrollbarVisibility::AutoHide;
    // The first page goes through the same path as a tab press, so its tab gets the right sprite
    // too.
    OnClick(ButtonType::ShopInstruments);
    EventHanlder::OnShowUIHomeEffect(false);
}

void ShopPopup::OnClick(ButtonType type) {
    switch (type) {
        case ButtonType::ShopDiamond: ShowPage(_diamond.Get(), type); break;
        case ButtonType::ShopInstruments: ShowPage(_struments.Get(), type); break;
        case ButtonType::ShopHealth: ShowPage(_health.Get(), type); break;
        // The hub's event can carry other button kinds; they change nothing here.
        default: break;
    }
}

void ShopPopup::ShowPage(engine::RectTransform* page, ButtonType type) {
    engine::ScrollRect* scroll = _scrollRect.Get();
    // Pressing the tab of the page already shown stops here, so it neither slides again nor loses
    // its scroll position.
    if (!page || !scroll || page == _currentContent.Get()) return;
    for (auto& [tabType, tab] : m_tabs)
        if (engine::Image* image = tab.Get()) image->SetSprite(tabType == type ? m_tabOn : m_tabOff);
    scroll->StopMovement();
    scroll->SetContent(page);
    // In Unity-style scroll views 1 is the top, so each page opens at its start.
    scroll->SetVerticalNormalizedPosition(1);
    _preContent = _currentContent;
    _currentContent = page;
    const float width = page->rect().width;
    engine::Transform* in = page->transform();
    page->gameObject()->SetActive(true);
    engine::Vector3 at = in->localPosition();
    // With a page 600 wide, the new one moves from x = 600 to 0 and the old one from its place to
    // -600. The old page stays active until its slide ends, then it is switched off. The first
    // page has no predecessor and is put at 0 without a slide.
    if (engine::RectTransform* previous = _preContent.Get()) {
        // The new page comes in from the right while the old one leaves to the left.
        in->SetLocalPosition({width, at.y, at.z});
        engine::Tweens::MoveLocalX(in, 0, kSlideSec).SetUpdate(true);
        engine::Ref<engine::GameObject> old(previous->gameObject());
        engine::Tweens::MoveLocalX(previous->transform(), -width, kSlideSec).SetUpdate(true).OnComplete([old] {
            if (engine::GameObject* go = old.Get()) go->SetActive(false);
        });
    } else {
        in->SetLocalPosition({0, at.y, at.z});
    }
}

void ShopPopup::OnClose() {
    if (IsClosing()) return;
    _transitionSequence.PlayBackwards();
    // Unsubscribed as closing starts, so a tab press during the transition no longer changes the
    // page.
    if (m_listening) EventHanlder::onClick().Remove(this, &ShopPopup::OnClick);
    m_listening = false;
    EventHanlder::OnCheckShop();
    EventHanlder::OnShowUIHomeEffect(true);
}

// Covers a popup destroyed without OnClose, which would otherwise leave the hub with a handler on
// a dead object.
void ShopPopup::OnDestroy() {
    if (m_listening) EventHanlder::onClick().Remove(this, &ShopPopup::OnClick);
    m_listening = false;
}
