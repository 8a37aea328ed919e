#pragma once

#include "ui/popups/RewardPopup.h"

// The daily gift: the reward popup's reveal and collect, with its sparkle layer
// (_appearEffect) shown once the popup has opened. Made by
// PopupHelper::CreateGiftDailyPopup when a ready gift button is pressed.
class GiftDailyPopup : public RewardPopup {
public:
    engine::Ref<engine::GameObject> _appearEffect;

protected:
    void BeforeReveal() override;
    // The gift button keeps the gift pending (GiftDaily::kPendingKey); collected, it is no
    // longer pending (saved with the gems).
    void KeepPending() override {}
    void BeforePay() override;
};
