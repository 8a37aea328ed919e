#include "app/scenes/MenuButtons.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/GamePrefs.h"
#include "progress/UserDataHelper.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/EventHanlder.h"
#include "progress/GameDataManager.h"
#include "progress/GiftDaily.h"
#include "ui/NotificationShopUI.h"
#include "ui/ShopsFactory.h"
#include "ui/popups/PopupHelper.h"
#include "ui/popups/RewardPopup.h"
#include "ui/popups/PopupKit.h"

namespace MenuButtons {

namespace {

engine::Transform* MainCanvas() {
    engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
    return canvas ? canvas->transform() : nullptr;
}

// Shakes the shop button while the shop has a guitar the player can afford; checks when
// the menu starts and whenever a popup raises onCheckShop.
class ShopCheck : public engine::Component {
public:
    engine::Ref<NotificationShopUI> m_notificationShop;

    void Start() override {
        EventHanlder::onCheckShop().Add(this, &ShopCheck::Check);
        Check();
    }
    void OnDestroy() override { EventHanlder::onCheckShop().Remove(this, &ShopCheck::Check); }
    void Check() {
        NotificationShopUI* shake = m_notificationShop.Get();
        if (!shake) return;
        const ShopsFactory* shops = ShopsFactory::Instance();
        if (shops && shops->IsCanBuyShop())
            shake->OnPlay();
        else
            shake->OnStop();
    }
};

// Celebrates a level reached since the menu last showed one (levels rise in the level's
// settlement, away from the menu). The level last shown is kept in the preferences; the
// first menu ever only records it.
class LevelUpCheck : public engine::Component {
public:
    static inline const char* kKey = "LevelShown";

    void Start() override {
        const int level = std::max(1, UserDataHelper::UserData().Level());
        const int shown = GamePrefs::GetInt(kKey, 0);
        if (shown == level) return;
        GamePrefs::SetInt(kKey, level);
        engine::PlayerPrefs::Save();
        if (shown > 0 && level > shown) PopupHelper::CreateLevelPopup(MainCanvas());
    }
};

// Shows again the rewards of a run that ended before their popup's OK.
class PendingRewards : public engine::Component {
public:
    void Start() override {
        if (const int32_t pending = RewardPopup::TakePending(); pending > 0)
            PopupHelper::CreateRewardPopup(MainCanvas(), pending);
    }
};

}  // namespace

void Build(engine::Transform* canvas) {
    // A layout-sized bar (1080 units wide) scaled to the canvas, so the popup kit's sizes hold.
    engine::GameObject* bar = engine::CreateUIObject("MenuButtons", canvas);
    auto* rect = bar->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.5f, 0});
    rect->SetAnchorMax({0.5f, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetSizeDelta({1080, 260});
    rect->SetAnchoredPosition({0, 0});
    const float scale = PopupKit::LayoutScale(canvas);
    bar->transform()->SetLocalScale({scale, scale, 1});
    engine::Transform* t = bar->transform();

    engine::Button* settings =
        PopupKit::MakeButton(t, "ButtonSetting", "SETTINGS", {-350, 0}, PopupKit::ButtonStyle::Cyan, {330, 130});
    settings->onClick.AddListener([] { PopupHelper::CreateSettingPopup(MainCanvas()); });

    engine::Button* shop =
        PopupKit::MakeButton(t, "ButtonShop", "SHOP", {0, 0}, PopupKit::ButtonStyle::Gold, {330, 130});
    shop->onClick.AddListener([] { PopupHelper::CreateShopPopup(MainCanvas()); });
    auto* shake = shop->gameObject()->AddComponent<NotificationShopUI>();
    bar->AddComponent<ShopCheck>()->m_notificationShop = shake;
    bar->AddComponent<LevelUpCheck>();
    bar->AddComponent<PendingRewards>();

    engine::Button* giftButton =
        PopupKit::MakeButton(t, "ButtonGift", "GIFT", {350, 0}, PopupKit::ButtonStyle::Cyan, {330, 130});
    engine::Text* countdown =
        PopupKit::MakeLabel(t, "GiftCountdown", "", {350, -92}, {330, 56}, 40, PopupKit::kTextLight);
    auto* gift = giftButton->gameObject()->AddComponent<GiftDaily>();
    gift->m_countdownObject = countdown->gameObject();
    engine::Ref<engine::Text> text(countdown);
    gift->onCountdownText = [text](const std::string& value) {
        if (engine::Text* label = text.Get()) label->SetText(value);
    };
    engine::Ref<GiftDaily> self(gift);
    giftButton->onClick.AddListener([self] {
        if (GiftDaily* g = self.Get()) g->OnClick();
    });
}

}  // namespace MenuButtons
