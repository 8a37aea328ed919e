#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/popups/Popup.h"

// The settings: the music and sound switches (OnOffMusicUI), how to play, the store and
// privacy pages, and a way to the shop. While it is shown the menu behind it is
// transparent: the popup fades the menu's canvas group (MainMenuUI's), or without a menu
// the first object beside it (under the same parent) that has a canvas group. Made by PopupHelper::CreateSettingPopup.
class SettingPopup : public Popup {
public:
    // Settings: the addresses the two link buttons open (web pages only).
    std::string m_storeUrl;
    std::string m_privacyUrl;

    void InitPopup() override;
    // The buttons.
    void OnClose();
    void OnShop();
    void OnTutorial();
    // The timing and controls screens, over the settings.
    void OnTiming();
    void OnControls();
    void OnRate();
    void OnPolicy();

private:
    engine::CanvasGroup* MenuGroup() const;
    engine::Ref<engine::CanvasGroup> m_menuGroup;
};
