#pragma once

#include "gameplay/EventHanlder.h"
#include "ui/popups/Popup.h"

// The achievements list (entries are AchievementUI). The menu's button shows "Coming
// Soon" instead for now; the popup is built and kept for when achievements are offered.
class AchievementPopup : public Popup {
public:
    void InitPopup() override {
        Popup::InitPopup();
        EventHanlder::OnShowUIHomeEffect(false);
    }
    // Its close button.
    void OnClose() {
        if (IsClosing()) return;
        _transitionSequence.PlayBackwards();
        EventHanlder::OnShowUIHomeEffect(true);
    }
};
