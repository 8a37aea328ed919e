#pragma once

#include "ui/popups/Popup.h"

// Congratulates the player on a new level: opens with the shared animation and closes
// from its button. Made by PopupHelper::CreateLevelPopup.
class LevelUpPopup : public Popup {
public:
    // Its button.
    void Close() {
        if (!IsClosing()) _transitionSequence.PlayBackwards();
    }
};
