/*
 * Adds two steps to the reward popup's flow: showing the sparkle layer on OnShow, and deleting the
 * stored pending key before the payment.
 */
#include "ui/popups/GiftDailyPopup.h"

#include "engine/storage/PlayerPrefs.h"
#include "progress/GiftDaily.h"

void GiftDailyPopup::BeforeReveal() {
    engine::Ref<engine::GameObject> effect = _appearEffect;
    // The earlier handler is kept and called after the effect; plain assignment would lose it.
    auto previous = OnShow;
    OnShow = [effect, previous] {
        if (engine::GameObject* go = effect.Get()) go->SetActive(true);
        if (previous) previous();
    };
}

void GiftDailyPopup::BeforePay() { engine::PlayerPrefs::DeleteKey(GiftDaily::kPendingKey); }
