#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/popups/Popup.h"

// The message box every part of the game uses for a short message ("Ads Fail", "NOT
// ENOUGH GEM", ...): the text and one button that closes it. While it is up the menu's
// home effect steps back (OnShowUIHomeEffect false), and comes back when it closes.
// Made by PopupHelper::CreateNoticationPopup.
class NoticationPopup : public Popup {
public:
    engine::Ref<engine::Text> _noticationTmp;

    void Construct(const std::string& text);
    void InitPopup() override;
    // Its button. Back (Escape) answers the topmost message the same way.
    void OnClose();
    void Update() override;

    std::string text() const;
};
