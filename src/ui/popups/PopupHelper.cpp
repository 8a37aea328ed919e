/*
 * Turns templates into open popups. The creators fetch the PrefabsFactory singleton, hand one of
 * its templates to MakePopup and pass back the result, so a missing factory gives null before a
 * sound is played or an object made. Popups that need data get it through a callback that
 * MakePopup runs between creating the object and calling InitPopup. The notification and the ad
 * indicator are also remembered in references kept per world, so later calls can find them again.
 */
#include "ui/popups/PopupHelper.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "gameplay/GlobalManager.h"
#include "ui/popups/GiftDailyPopup.h"
#include "ui/popups/LevelUpPopup.h"
#include "ui/popups/CompletePopup.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/RevivePopup.h"
#include "ui/popups/PausePopup.h"
#include "ui/popups/PrefabsFactory.h"
#include "ui/popups/RewardPopup.h"
#include "ui/popups/SettingPopup.h"
#include "ui/popups/CalibrationPopup.h"
#include "ui/popups/ControlsPopup.h"
#include "ui/popups/ShopPopup.h"
#include "ui/popups/TutorialPopup.h"

namespace {
// Object ids mean something only in the world that made them.
struct PopupHelperRefs {
    engine::Ref<engine::GameObject> loadingAnim;
    engine::Ref<NoticationPopup> notificationPopup;
};
// Looked up in the current world on each call; a reference cached across a world change would
// still point at the old world's entry.
PopupHelperRefs& Refs() { return engine::CurrentWorld().Get<PopupHelperRefs>(); }
}  // namespace

// Returns the stored Ref itself, not a copy, so assigning through the getter replaces what later
// callers find.
engine::Ref<engine::GameObject>& PopupHelper::LoadingAnim() { return Refs().loadingAnim; }
engine::Ref<NoticationPopup>& PopupHelper::NotificationPopup() { return Refs().notificationPopup; }

// Stays silent when the global manager or its sound manager is absent, so popups can still open
// without audio.
void PopupHelper::PlayPopupSound() {
    if (GlobalManager* global = GlobalManager::Instance())
        if (SoundManager* sound = global->Sound()) sound->PlaySoundEffect(kPopupSound);
}

// The caller gets a plain pointer and does not own the popup, which destroys its object after
// closing. Keep an engine::Ref instead of the pointer when it is needed beyond the current call.
SettingPopup* PopupHelper::CreateSettingPopup(engine::Transform* parent) {
    PrefabsFactory* f = PrefabsFactory::Instance();
    return f ? MakePopup<SettingPopup>(f->SettingPopup(), parent, true) : nullptr;
}

CalibrationPopup* PopupHelper::CreateCalibrationPopup(engine::Transform* parent) {
    PrefabsFactory* f = PrefabsFactory::Instance();
    return f ? MakePopup<CalibrationPopup>(f->CalibrationPopup(), parent, true) : nullptr;
}

ControlsPopup* PopupHelper::CreateControlsPopup(engine::Transform* parent) {
    PrefabsFactory* f = PrefabsFactory::Instance();
    return f ? MakePopup<ControlsPopup>(f->ControlsPopup(), parent, true) : nullptr;
}

ShopPopup* PopupHelper::CreateShopPopup(engine::Transform* parent) {
    PrefabsFactory* f = PrefabsFactory::Instance();
    return f ? MakePopup<ShopPopup>(f->ShopPopup(), parent, false) : nullptr;
}

LevelUpPopup* PopupHelper::CreateLevelPopup(engine::Transform* parent) {
    PrefabsFactory* f = PrefabsFactory::Instance();
    return f ? MakePopup<LevelUpPopup>(f->LevelUpPopup(), parent, true) : nullptr;
}

RewardPopup* PopupHelper::CreateRewardPopup(engine::Transform* parent, int32_t value) {
    PrefabsFactory* f = PrefabsFactory::Instance();
    // The value can be captured by reference because MakePopup runs the callback before it
    // returns. Construct comes before InitPopup, so the value is in place when the popup starts to
    // open.
    return f ? MakePopup<RewardPopup>(f->RewardPopup(), parent, true, [&](RewardPopup& p) { p.Construct(value); })
             : nullptr;
}

GiftDailyPopup* PopupHelper::CreateGiftDailyPopup(engine::Transform* parent, int32_t value) {
    PrefabsFactory* f = PrefabsFactory::Instance();
    return f ? MakePopup<GiftDailyPopup>(f->GiftPopup(), parent, true, [&](GiftDailyPopup& p) { p.Construct(value); })
             : nullptr;
}

TutorialPopup* PopupHelper::CreateTutorialPopup(engine::Transform* parent) {
    PrefabsFactory* f = PrefabsFactory::Instance();
    return f ? MakePopup<TutorialPopup>(f->TutorialPopup(), parent, true) : nullptr;
}

PausePopup* PopupHelper::CreatePausePopup(engine::Transform* parent) {
    PrefabsFactory* factory = PrefabsFactory::Instance();
    return factory ? MakePopup<PausePopup>(factory->PausePopup(), parent, true) : nullptr;
}

NoticationPopup* PopupHelper::CreateNoticationPopup(engine::Transform* parent, const std::string& text) {
    PrefabsFactory* factory = PrefabsFactory::Instance();
    if (!factory) return nullptr;
    auto* popup = MakePopup<NoticationPopup>(factory->NoticationPopup(), parent, true,
                                             [&](NoticationPopup& p) { p.Construct(text); });
    // Remembered only on success: a failed attempt leaves the earlier notification's reference as
    // it was.
    if (popup) NotificationPopup() = popup;
    return popup;
}

CompletePopup* PopupHelper::CreateCompletePopup(engine::Transform* parent) {
    PrefabsFactory* factory = PrefabsFactory::Instance();
    return factory ? MakePopup<CompletePopup>(factory->CompletePopup(), parent, true) : nullptr;
}

RevivePopup* PopupHelper::CreateRevivePopup(engine::Transform* parent) {
    PrefabsFactory* factory = PrefabsFactory::Instance();
    return factory ? MakePopup<RevivePopup>(factory->RevivePopup(), parent, true) : nullptr;
}

// Null here does not mean that nothing opened: the notification is on screen and can be reached
// through NotificationPopup().
Popup* PopupHelper::CreateAchievementPopup(engine::Transform* parent) {
    CreateNoticationPopup(parent, "Coming Soon");
    return nullptr;
}

engine::GameObject* PopupHelper::LoadingAnimAds(engine::Transform* parent) {
    // A Ref can still give an object that is already marked for destruction. Reusing that one
    // would make the indicator vanish shortly after, so a new one is made instead.
    if (engine::GameObject* live = LoadingAnim().Get(); live && !live->IsDestroying()) {
        live->transform()->SetParent(parent, true);
        return live;
    }
    PrefabsFactory* factory = PrefabsFactory::Instance();
    engine::GameObject* made = factory ? GameObjectHelper::CreateUI(factory->LoadingAnimAds(), parent) : nullptr;
    // Stored even when null, so after a failed attempt the next call finds no live indicator and
    // tries the template again.
    LoadingAnim() = made;
    return made;
}
