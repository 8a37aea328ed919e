#pragma once

#include "ui/popups/Popup.h"

// How to play, opened from the settings popup. Closing it before the tutorial was ever
// done records it as done and lets a waiting level play on. Made by
// PopupHelper::CreateTutorialPopup.
class TutorialPopup : public Popup {
public:
    // Its close button.
    void OnClose();
};
