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
#include "engine/tween/Tweens.h"
#include "ui/effects/EffectTweens.h"
#include "ui/popups/CompletePopup.h"
#include "app/scenes/SongCardTemplate.h"
#include "ui/popups/LoadingAnimAds.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/PausePopup.h"
#include "ui/popups/PopupKit.h"
#include "ui/popups/PrefabsFactory.h"
#include "ui/popups/RevivePopup.h"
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

// The pause menu: the title (the 3-2-1 of a resume takes its place) over resume,
// restart and home.
GameObject* BuildPausePopup(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("PausePopup", parent);
    auto* popup = root->AddComponent<PausePopup>();
    popup->_backgroundAlpha = 0.6f;
    GameObject* content = PopupKit::MakeContent(root, {920, 1100}, "panel_medium");
    popup->_title = PopupKit::MakeTitle(content->transform(), "PAUSED", {0, 380}, {700, 200});
    GameObject* buttons = engine::CreateUIObject("Buttons", content->transform());
    buttons->GetComponent<engine::RectTransform>()->SetSizeDelta({920, 1100});
    popup->_buttons = buttons;
    engine::Ref<PausePopup> self(popup);
    struct Choice {
        const char* name;
        const char* label;
        float y;
        PopupKit::ButtonStyle style;
        void (PausePopup::*act)();
    };
    for (const Choice& c :
         {Choice{"ButtonResume", "RESUME", 120, PopupKit::ButtonStyle::Gold, &PausePopup::OnResume},
          Choice{"ButtonRestart", "RESTART", -80, PopupKit::ButtonStyle::Cyan, &PausePopup::OnRestart},
          Choice{"ButtonHome", "HOME", -280, PopupKit::ButtonStyle::Cyan, &PausePopup::OnHome}}) {
        engine::Button* b = PopupKit::MakeButton(buttons->transform(), c.name, c.label, {0, c.y}, c.style, {480, 150});
        b->onClick.AddListener([self, act = c.act] {
            if (PausePopup* p = self.Get()) (p->*act)();
        });
    }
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

// An image of the art file `art` (under assets/art/ui, without ".svg") centred at
// `position` from the centre of `parent`; a flat `fallback` plate without the art.
engine::Image* MakeArt(Transform* parent, const std::string& name, const std::string& art, engine::Vector2 position,
                       engine::Vector2 size, engine::Color fallback = PopupKit::kGold) {
    GameObject* go = engine::CreateUIObject(name, parent);
    auto* rect = go->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    auto* image = go->AddComponent<engine::Image>();
    if (auto sprite = engine::Sprite::Load("art/ui/" + art + ".svg")) {
        image->SetSprite(sprite);
    } else {
        image->SetColor(fallback);
    }
    image->SetRaycastTarget(false);
    return image;
}

template <class P>
void Bind(engine::Button* button, P* popup, void (P::*handler)()) {
    button->onClick.AddListener([self = engine::Ref<P>(popup), handler] {
        if (P* p = self.Get()) (p->*handler)();
    });
}

// The level's end: song name, three stars over their slots, the score, the best score,
// the gem and experience rewards with their shop buttons, the x2 offer, and home,
// favourite and replay.
GameObject* BuildCompletePopup(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("CompletePopup", parent);
    auto* popup = root->AddComponent<CompletePopup>();
    GameObject* content = PopupKit::MakeContent(root, {960, 1480}, "panel_large");
    Transform* c = content->transform();
    popup->_tmpNameSong = PopupKit::MakeTitle(c, "", {0, 610});
    for (int i = 0; i < 3; ++i) {
        const engine::Vector2 at{(i - 1) * 230.f, i == 1 ? 420.f : 380.f};
        const float size = i == 1 ? 230.f : 190.f;
        MakeArt(c, "StarSlot" + std::to_string(i), "star_slot", at, {size, size}, {0.1f, 0.03f, 0.2f, 0.8f});
        popup->_listStar.push_back(MakeArt(c, "Star" + std::to_string(i), "star", at, {size, size}));
    }
    popup->_tmpScore = PopupKit::MakeLabel(c, "Score", "0", {0, 200}, {800, 150}, 120, PopupKit::kTextLight);
    popup->_tmpBestScore = PopupKit::MakeLabel(c, "BestScore", "", {0, 90}, {800, 80}, 54, PopupKit::kCyan);
    MakeArt(c, "GemIcon", "gem", {-300, -30}, {80, 80}, PopupKit::kCyan);
    popup->_tmpGemReward = PopupKit::MakeLabel(c, "GemReward", "+0", {-170, -30}, {200, 80}, 56, PopupKit::kTextLight);
    MakeArt(c, "ExpIcon", "level", {120, -30}, {80, 80}, PopupKit::kHot);
    popup->_tmpExpReward = PopupKit::MakeLabel(c, "ExpReward", "+0", {250, -30}, {200, 80}, 56, PopupKit::kTextLight);
    Bind(PopupKit::MakeButton(c, "ButtonAddGem", "+", {-40, -30}, PopupKit::ButtonStyle::Cyan, {80, 80}), popup,
         &CompletePopup::OnAddGem);
    Bind(PopupKit::MakeButton(c, "ButtonAddStamina", "+", {390, -30}, PopupKit::ButtonStyle::Cyan, {80, 80}), popup,
         &CompletePopup::OnAddStamina);
    engine::Button* x2 =
        PopupKit::MakeButton(c, "ButtonRewardX2", "x2 REWARD", {0, -180}, PopupKit::ButtonStyle::Gold, {520, 130});
    MakeArt(x2->transform(), "Video", "icon_video", {-200, 0}, {70, 70}, PopupKit::kTextDark);
    Bind(x2, popup, &CompletePopup::OnX2Reward);
    popup->_btnRewardX2 = x2->gameObject();
    engine::Button* home =
        PopupKit::MakeButton(c, "ButtonHome", "HOME", {-250, -360}, PopupKit::ButtonStyle::Cyan, {300, 130});
    Bind(home, popup, &CompletePopup::OnHome);
    popup->_homeBtn = home->gameObject();
    engine::Button* fav =
        PopupKit::MakeButton(c, "ButtonFavorites", "", {0, -360}, PopupKit::ButtonStyle::Cyan, {150, 130});
    popup->_favoritesIcon = MakeArt(fav->transform(), "Heart", "heart", {0, 0}, {80, 80}, PopupKit::kHot);
    Bind(fav, popup, &CompletePopup::OnFavorites);
    popup->_favoritesBtn = fav->gameObject();
    engine::Button* replay =
        PopupKit::MakeButton(c, "ButtonReplay", "REPLAY", {250, -360}, PopupKit::ButtonStyle::Gold, {300, 130});
    Bind(replay, popup, &CompletePopup::OnReplay);
    popup->_restartBtn = replay->gameObject();
    popup->_songNew = SongCardTemplate::BuildNextSong(c, {0, -560});
    return root;
}

// A burst of light behind a star that has just landed; it fades and goes.
GameObject* BuildStarEffectUI(Transform* parent) {
    GameObject* go = engine::CreateUIObject("StarEffectUI", parent);
    auto* rect = go->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetSizeDelta({260, 260});
    auto* image = go->AddComponent<engine::Image>();
    if (auto art = engine::Sprite::Load("art/ui/ring.svg")) image->SetSprite(art);
    image->SetColor(PopupKit::kGold);
    image->SetRaycastTarget(false);
    engine::Tweens::Scale(go->transform(), engine::Vector3{1.6f, 1.6f, 1}, 0.4f).SetEase(engine::Ease::OutQuad);
    EffectTweens::AlphaOf(image, 0.f, 0.4f).OnComplete([ref = engine::Ref<GameObject>(go)] {
        if (GameObject* g = ref.Get()) engine::Destroy(g);
    });
    return go;
}

// One more life: the countdown digits inside a draining ring, and the revive button.
GameObject* BuildRevivePopup(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("RevivePopup", parent);
    auto* popup = root->AddComponent<RevivePopup>();
    GameObject* content = PopupKit::MakeContent(root, {920, 1100}, "panel_medium");
    Transform* c = content->transform();
    PopupKit::MakeTitle(c, "CONTINUE?", {0, 410});
    GameObject* group = engine::CreateUIObject("Cooldown", c);
    group->GetComponent<engine::RectTransform>()->SetSizeDelta({420, 420});
    group->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 90});
    MakeArt(group->transform(), "RingBack", "ring", {0, 0}, {400, 400}, PopupKit::kCyan)->SetColor({1, 1, 1, 0.15f});
    engine::Image* fill = MakeArt(group->transform(), "Fill", "ring", {0, 0}, {400, 400}, PopupKit::kCyan);
    fill->SetType(engine::ImageType::Filled);
    fill->SetFillMethod(engine::FillMethod::Radial360);
    fill->SetFillOrigin(engine::FillOrigin::Radial360Top);
    popup->_clickFill = fill;
    popup->_txtTimeCoolDown =
        PopupKit::MakeLabel(group->transform(), "Digits", "4", {0, 0}, {300, 260}, 200, PopupKit::kTextLight);
    popup->_cooldownObj = group->transform();
    engine::Button* revive =
        PopupKit::MakeButton(c, "ButtonRevive", "REVIVE", {0, -320}, PopupKit::ButtonStyle::Gold, {520, 150});
    MakeArt(revive->transform(), "Video", "icon_video", {-190, 0}, {80, 80}, PopupKit::kTextDark);
    Bind(revive, popup, &RevivePopup::OnRevive);
    popup->_btnRevive = revive->transform();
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
    Add(asset->_pausePopup, "PausePopup", BuildPausePopup);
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
    Add(asset->_completePopup, "CompletePopup", BuildCompletePopup);
    Add(asset->_starEffectUI, "StarEffectUI", BuildStarEffectUI);
    Add(asset->_revivePopup, "RevivePopup", BuildRevivePopup);
    SongCardTemplate::Register();
}

}  // namespace PopupTemplates
