/*
 * Hides the menu while the settings are open and leads on to other popups. InitPopup looks up the
 * menu's canvas group once and keeps it, so OnClose makes the same group visible again that was
 * hidden. The tutorial, timing and controls buttons open their popups under the same parent and
 * leave the settings open, while OnShop closes the settings first.
 */
#include "ui/popups/SettingPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "gameplay/EventHanlder.h"
#include "ui/menu/MainMenuUI.h"
#include "ui/popups/PopupHelper.h"

engine::CanvasGroup* SettingPopup::MenuGroup() const {
    if (MainMenuUI* menu = engine::SceneManager::FindObjectOfType<MainMenuUI>())
        if (engine::CanvasGroup* group = menu->_canvasGroup.Get()) return group;
    engine::Transform* parent = transform()->parent();
    if (!parent) return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::Transform* sibling = parent->GetChild(i);
        // Skips the popup itself, whose own canvas group would otherwise be a candidate.
        if (sibling == transform()) continue;
        if (auto* group = sibling->gameObject()->GetComponent<engine::CanvasGroup>()) return group;
    }
    return nullptr;
}

void SettingPopup::InitPopup() {
    Popup::InitPopup();
    EventHanlder::OnShowUIHomeEffect(false);
    m_menuGroup = MenuGroup();
    engine::Ref<engine::CanvasGroup> group = m_menuGroup;
    // The callback set before is wrapped, not replaced: the menu turns transparent when OnShow
    // runs, and then the earlier callback gets its turn.
    auto previous = OnShow;
    OnShow = [group, previous] {
        if (engine::CanvasGroup* g = group.Get()) g->SetAlpha(0);
        if (previous) previous();
    };
}

void SettingPopup::OnClose() {
    if (IsClosing()) return;
    // Restored before the transition is played backwards, so the menu is visible behind the
    // closing popup.
    if (engine::CanvasGroup* group = m_menuGroup.Get()) group->SetAlpha(1);
    EventHanlder::OnShowUIHomeEffect(true);
    _transitionSequence.PlayBackwards();
}

void SettingPopup::OnShop() {
    if (IsClosing()) return;
    // The shop is created from OnClosed, so the parent is remembered here by a Ref; if it has gone
    // by then, no shop opens.
    engine::Ref<engine::GameObject> parent(transform()->parent() ? transform()->parent()->gameObject() : nullptr);
    auto previous = OnClosed;
    OnClosed = [parent, previous] {
        if (previous) previous();
        if (engine::GameObject* p = parent.Get()) PopupHelper::CreateShopPopup(p->transform());
    };
    // Comes last, because OnClosed must be in place before closing starts.
    OnClose();
}

void SettingPopup::OnTutorial() {
    if (IsClosing()) return;
    PopupHelper::CreateTutorialPopup(transform()->parent());
}

void SettingPopup::OnTiming() {
    if (IsClosing()) return;
    PopupHelper::CreateCalibrationPopup(transform()->parent());
}

void SettingPopup::OnControls() {
    if (IsClosing()) return;
    PopupHelper::CreateControlsPopup(transform()->parent());
}

void SettingPopup::OnRate() { engine::Device::OpenURL(m_storeUrl); }

void SettingPopup::OnPolicy() { engine::Device::OpenURL(m_privacyUrl); }
