#include "app/scenes/PopupTemplates.h"

#include "app/scenes/MenuPopupTemplates.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/popups/LoadingAnimAds.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/PopupKit.h"
#include "ui/popups/PrefabsFactory.h"
#include "ui/popups/SpinUI.h"
#include "engine/core/World.h"

namespace PopupTemplates {

namespace {

using engine::GameObject;
using engine::Transform;

// A short message over an OK button. The message box takes two lines of the longest
// message ("UNLOCK AT \n LEVEL 100") at its font size with room to spare.
GameObject* BuildNoticationPopup(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("NoticationPopup", parent);
    auto* popup = root->AddComponent<NoticationPopup>();
    popup->_backgroundAlpha = 0.7f;
    GameObject* content = PopupKit::MakeContent(root, {860, 560}, "panel_notification");
    popup->_noticationTmp =
        PopupKit::MakeLabel(content->transform(), "Message", "", {0, 70}, {720, 250}, 68, PopupKit::kTextLight);
    engine::Button* ok = PopupKit::MakeButton(content->transform(), "ButtonOk", "OK", {0, -170});
    engine::Ref<NoticationPopup> self(popup);
    ok->onClick.AddListener([self] {
        if (NoticationPopup* p = self.Get()) p->OnClose();
    });
    return root;
}

// The ad-wait indicator: a dim layer that keeps taps off the screen while an
// advertisement is awaited, and a turning ring.
GameObject* BuildLoadingAnimAds(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("LoadingAnimAds", parent);
    root->AddComponent<LoadingAnimAds>();
    auto* dim = root->AddComponent<engine::Image>();
    dim->SetSprite(engine::Sprite::White());
    dim->SetColor({0, 0, 0, 0.45f});
    GameObject* ring = engine::CreateUIObject("Spinner", root->transform());
    auto* rect = ring->GetComponent<engine::RectTransform>();
    const float size = 240 * PopupKit::LayoutScale(parent);
    rect->SetSizeDelta({size, size});
    auto* image = ring->AddComponent<engine::Image>();
    if (auto art = engine::Sprite::Load("art/ui/spinner.svg")) {
        image->SetSprite(art);
    } else {
        image->SetColor(PopupKit::kCyan);
    }
    image->SetRaycastTarget(false);
    ring->AddComponent<SpinUI>();
    return root;
}

void Add(engine::Prefab& field, const char* name, GameObject* (*build)(Transform*)) {
    if (!engine::PrefabRegistry::Has(name)) engine::PrefabRegistry::Register(name, build);
    field = engine::PrefabRegistry::Get(name);
}

// The app's popup template asset, kept for the world's run.
struct FactoryAsset {
    std::unique_ptr<PrefabsFactory> factory;
};

}  // namespace

void Register() {
    auto& asset = engine::CurrentWorld().Get<FactoryAsset>().factory;
    if (!asset) asset = std::make_unique<PrefabsFactory>();
    asset->Init();
    Add(asset->_noticationPopup, "NoticationPopup", BuildNoticationPopup);
    Add(asset->_loadingAnimAds, "LoadingAnimAds", BuildLoadingAnimAds);
    MenuPopupTemplates::Assets();
    Add(asset->_shopPopup, "ShopPopup", MenuPopupTemplates::BuildShopPopup);
    Add(asset->_ghitarItem, "GhitarItem", MenuPopupTemplates::BuildGhitarItem);
    Add(asset->_fxPickItem, "FxPickItem", MenuPopupTemplates::BuildFxPickItem);
    Add(asset->_settingPopup, "SettingPopup", MenuPopupTemplates::BuildSettingPopup);
    Add(asset->_rewardPopup, "RewardPopup", MenuPopupTemplates::BuildRewardPopup);
    Add(asset->_giftPopup, "GiftDailyPopup", MenuPopupTemplates::BuildGiftPopup);
    Add(asset->_effectGetRewardGem, "EffectGetRewardGem", MenuPopupTemplates::BuildEffectGetRewardGem);
    Add(asset->_levelUpPopup, "LevelUpPopup", MenuPopupTemplates::BuildLevelUpPopup);
    Add(asset->_tutorialPopup, "TutorialPopup", MenuPopupTemplates::BuildTutorialPopup);
    Add(asset->_archivementPopup, "AchievementPopup", MenuPopupTemplates::BuildAchievementPopup);
}

}  // namespace PopupTemplates
