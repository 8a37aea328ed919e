#pragma once

#include "engine/core/Ref.h"
#include "ui/menu/SceneBehaviour.h"

namespace engine {
class Canvas;
class CanvasGroup;
class GameObject;
}  // namespace engine
class NotificationShopUI;

// The main menu's root: makes the menu's canvas the one popups open under, logs the
// scene, and opens the menu's popups from its buttons. A component of the menu's canvas;
// lives with the menu scene.
class MainMenuUI : public SceneBehaviour {
public:
    engine::Ref<engine::GameObject> _loadingAds;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<NotificationShopUI> _notificationShop;

    // Buttons.
    void OnSettingPopup();
    void OnShopPopup();
    void OnLevelUpPopup();
    void OnAchievementPopup();
    void OnRewardPopup();
    void OnGiftPopup();

    void SetAlphaCanvasGroup(float alpha);

    void Start() override;
    void OnDestroy() override;

protected:
    void OnAwake() override;

private:
    void CheckShop();
    engine::Transform* Parent();
};
