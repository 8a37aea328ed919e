/*
 * Sets up the menu scene and routes its buttons to popups. OnAwake publishes the canvas through
 * GameDataManager, where song cards look it up as the parent for their popups. Start subscribes to
 * shop checks and runs one at once, so the shop button shakes or rests without waiting for an
 * event; OnDestroy unsubscribes. The reward button shows a loading indicator, requests an ad and
 * finishes in callbacks that allow for the menu being gone.
 */
#include "ui/menu/MainMenuUI.h"

#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/EventHanlder.h"
#include "progress/GameDataManager.h"
#include "services/ANALYTIC_MODULE.h"
#include "services/AdHelper.h"
#include "services/AnalyticService.h"
#include "ui/NotificationShopUI.h"
#include "ui/ShopsFactory.h"
#include "ui/popups/NotificationTexts.h"
#include "ui/popups/PopupHelper.h"

void MainMenuUI::OnAwake() {
    if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) GameDataManager::MainCanvas() = canvas;
}

void MainMenuUI::Start() {
    // The frame rate target paces the menu, not the display.
    engine::Device::SetVSyncCount(0);
    AnalyticService::Instance()->LogEvent("mainmenu_scene", std::nullopt, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
    EventHanlder::onCheckShop().Add(this, &MainMenuUI::CheckShop);
    // A fresh menu visit forgets the song names that a started song leaves here.
    GameDataManager::NewSong().clear();
    GameDataManager::OldSong().clear();
    CheckShop();
}

void MainMenuUI::OnDestroy() {
    EventHanlder::onCheckShop().Remove(this, &MainMenuUI::CheckShop);
    // The base call must stay: it ends the game's running tweens.
    SceneBehaviour::OnDestroy();
}

engine::Transform* MainMenuUI::Parent() { return transform(); }

void MainMenuUI::CheckShop() {
    NotificationShopUI* shake = _notificationShop.Get();
    if (!shake) return;
    const ShopsFactory* shops = ShopsFactory::Instance();
    if (shops && shops->IsCanBuyShop()) {
        shake->OnPlay();
    } else {
        shake->OnStop();
    }
}

void MainMenuUI::OnSettingPopup() { PopupHelper::CreateSettingPopup(Parent()); }

void MainMenuUI::OnShopPopup() { PopupHelper::CreateShopPopup(Parent()); }

void MainMenuUI::OnLevelUpPopup() { PopupHelper::CreateLevelPopup(Parent()); }

void MainMenuUI::OnAchievementPopup() { PopupHelper::CreateAchievementPopup(Parent()); }

void MainMenuUI::OnGiftPopup() { PopupHelper::CreateGiftDailyPopup(Parent(), 5); }

void MainMenuUI::OnRewardPopup() {
    // The indicator is created on the first request and reused afterwards, hidden between ads; a
    // destroyed one reads as empty and is made again.
    engine::GameObject* indicator = _loadingAds.Get();
    if (!indicator) {
        indicator = PopupHelper::LoadingAnimAds(Parent());
        _loadingAds = indicator;
    }
    if (indicator) indicator->SetActive(true);
    // The callbacks hold a Ref because the scene may change while the ad is open; then they do
    // nothing.
    engine::Ref<MainMenuUI> self(this);
    auto hide = [self] {
        if (MainMenuUI* menu = self.Get())
            if (engine::GameObject* i = menu->_loadingAds.Get()) i->SetActive(false);
    };
    AdHelper::ShowRewardVideo(
        RewardType::Ruby,
        [self, hide] {
            hide();
            if (MainMenuUI* menu = self.Get()) PopupHelper::CreateRewardPopup(menu->Parent(), 20);
        },
        [self, hide] {
            hide();
            if (MainMenuUI* menu = self.Get())
                PopupHelper::CreateNoticationPopup(menu->Parent(), NotificationTexts::AdsFail);
        });
}

void MainMenuUI::SetAlphaCanvasGroup(float alpha) {
    if (engine::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(alpha);
}
