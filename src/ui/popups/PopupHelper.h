#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/GameObjectHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "ui/popups/Popup.h"

class GiftDailyPopup;
class LevelUpPopup;
class NoticationPopup;
class PausePopup;
class RewardPopup;
class SettingPopup;
class CalibrationPopup;
class ControlsPopup;
class ShopPopup;
class TutorialPopup;
class CompletePopup;
class NoticationPopup;
class RevivePopup;

// The one place popups are made: one operation per popup kind, each making the popup
// from its PrefabsFactory template under `parent` (as a rule the main canvas,
// GameDataManager::MainCanvas, or the popup it is opened from), handing over its data and
// starting its open animation. Each returns the popup, or null when the template is
// missing or made no such popup. Static; the two references it keeps live in the current
// world and read as empty once their objects are gone.
class PopupHelper {
public:
    // The ad-wait indicator last made or reused.
    static engine::Ref<engine::GameObject>& LoadingAnim();
    // The notification popup last made (the reward popup closes it if it is still shown).
    static engine::Ref<NoticationPopup>& NotificationPopup();

    static SettingPopup* CreateSettingPopup(engine::Transform* parent);
    static CalibrationPopup* CreateCalibrationPopup(engine::Transform* parent);
    static ControlsPopup* CreateControlsPopup(engine::Transform* parent);
    // The shop opens without the popup sound.
    static ShopPopup* CreateShopPopup(engine::Transform* parent);
    static LevelUpPopup* CreateLevelPopup(engine::Transform* parent);
    static RewardPopup* CreateRewardPopup(engine::Transform* parent, int32_t value);
    static GiftDailyPopup* CreateGiftDailyPopup(engine::Transform* parent, int32_t value);
    static TutorialPopup* CreateTutorialPopup(engine::Transform* parent);
    static NoticationPopup* CreateNoticationPopup(engine::Transform* parent, const std::string& text);
    // The end of a level, settled as it opens; and the offer of one more life.
    static CompletePopup* CreateCompletePopup(engine::Transform* parent);
    static RevivePopup* CreateRevivePopup(engine::Transform* parent);
    static PausePopup* CreatePausePopup(engine::Transform* parent);
    // The achievement popup is not offered yet: it shows "Coming Soon" and makes no popup.
    static Popup* CreateAchievementPopup(engine::Transform* parent);
    // The ad-wait indicator under `parent`: the live one moved there (keeping its world
    // position), or a new one from the template. Callers show it while an advertisement
    // is awaited and hide it when its outcome arrives.
    static engine::GameObject* LoadingAnimAds(engine::Transform* parent);

    // What every making operation shares: plays "UIPopup" first when `playSound`, makes
    // the template under `parent`, then, if the object has a T, calls `construct` with it
    // and InitPopup. Popup kinds add an operation that is one call of this:
    //   return MakePopup<RewardPopup>(f->RewardPopup(), parent, true, [&](RewardPopup& p) { p.Construct(value); });
    template <class T>
    static T* MakePopup(const engine::Prefab& prefab, engine::Transform* parent, bool playSound,
                        const std::function<void(T&)>& construct = nullptr) {
        if (playSound) PlayPopupSound();
        engine::GameObject* go = GameObjectHelper::CreateUI(prefab, parent);
        T* popup = go ? go->GetComponent<T>() : nullptr;
        if (!popup) return nullptr;
        if (construct) construct(*popup);
        if constexpr (std::is_base_of_v<Popup, T>) popup->InitPopup();
        return popup;
    }

    static constexpr const char* kPopupSound = "UIPopup";

private:
    static void PlayPopupSound();
};
