/*
 * Settles the price of an unlock and tells the caller through a callback. The gem path finishes
 * before OnUnlockSong returns, while the video path hands its two outcomes to AdHelper. Refusals
 * appear as notification popups on the main canvas, which is looked up each time it is needed.
 */
#include "content/Manager.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "gameplay/GlobalManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "services/AdHelper.h"
#include "ui/SoundManager.h"
#include "ui/popups/NotificationTexts.h"
#include "ui/popups/PopupHelper.h"

namespace {

engine::Transform* MainCanvas() {
    engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
    return canvas ? canvas->transform() : nullptr;
}

// The indicator is created only when it must be shown and none exists; hiding without one does
// nothing.
void ShowIndicator(bool show) {
    engine::GameObject* indicator = PopupHelper::LoadingAnim().Get();
    if (show && !indicator) indicator = PopupHelper::LoadingAnimAds(MainCanvas());
    if (indicator) indicator->SetActive(show);
}

}  // namespace

void Manager::OnUnlockSong(UnlockByType type, int32_t value, std::function<void()> callback) {
    switch (type) {
        case UnlockByType::WatchVideo:
            ShowIndicator(true);
            AdHelper::ShowRewardVideo(
                RewardType::Ruby,
                [callback] {
                    ShowIndicator(false);
                    if (callback) callback();
                },
                [] {
                    ShowIndicator(false);
                    PopupHelper::CreateNoticationPopup(MainCanvas(), NotificationTexts::AdsFail);
                });
            return;
        case UnlockByType::Gem: {
            UserData& record = UserDataHelper::UserData();
            // A balance equal to the price is enough: 50 gems pay for 50 and leave 0, while 49 are
            // refused untouched.
            if (record.Gem() < value) {
                PopupHelper::CreateNoticationPopup(MainCanvas(), NotificationTexts::NotEnoughGem);
                return;
            }
            record.SetGem(record.Gem() - value);
            // The sound belongs to a delivered unlock: without a callback the gems are still
            // taken, but nothing plays.
            if (callback) {
                callback();
                if (GlobalManager* global = GlobalManager::Instance())
                    if (SoundManager* sound = global->Sound()) sound->PlaySoundEffect("UnlockLevel");
            }
            return;
        }
        case UnlockByType::Level:
            PopupHelper::CreateNoticationPopup(MainCanvas(), NotificationTexts::UnlockAtLevel(value));
            return;
        default: return;
    }
}
