/*
 * Builds the menu's popups and effects in code and keeps the data the shop draws from. Assets
 * fills one sprite factory and one shops factory per world from the shop catalog, and should run
 * before BuildShopPopup, which takes its guitars from ShopsFactory::Instance(). The popup builders
 * follow one path: PopupKit makes the root and the panel, the popup's component goes on the root,
 * its labels and images are handed to its fields, and Bind joins the buttons to its methods. The
 * two effects need no owner: they run their tweens and then remove themselves.
 */
#include "app/scenes/MenuPopupTemplates.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/scenes/ShopCatalog.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "gameplay/EventHanlder.h"
#include "progress/UserDataHelper.h"
#include "ui/AchievementUI.h"
#include "ui/GemItemUI.h"
#include "ui/GemStatus.h"
#include "ui/GhitarItemManager.h"
#include "ui/GhitarItemUI.h"
#include "ui/GhitarSelected.h"
#include "ui/OnOffMusicUI.h"
#include "ui/ShopsFactory.h"
#include "ui/SpritesFactory.h"
#include "ui/effects/AutoDestroy.h"
#include "ui/effects/ButtonZoom.h"
#include "ui/popups/AchievementPopup.h"
#include "ui/popups/CalibrationPopup.h"
#include "ui/popups/ControlsPopup.h"
#include "ui/popups/TapPad.h"
#include "ui/popups/GiftDailyPopup.h"
#include "ui/popups/LevelUpPopup.h"
#include "ui/popups/PopupKit.h"
#include "ui/popups/RewardPopup.h"
#include "ui/popups/SettingPopup.h"
#include "ui/popups/ShopPopup.h"
#include "ui/popups/SpinUI.h"
#include "ui/popups/TutorialPopup.h"

namespace MenuPopupTemplates {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

// The dark plate behind a guitar card's price or lock marker.
constexpr engine::Color kPlate{0.05f, 0.02f, 0.13f, 0.85f};
// The backing of a row in the gems page and in the achievements list.
constexpr engine::Color kRow{0.16f, 0.06f, 0.32f, 0.9f};

// Fades an image on its own: the tween dies with the image's object.
engine::Tween FadeImage(engine::Image* image, float alpha, float durationSec) {
    // The getter and setter run on later frames, so they hold a Ref and look the image up each
    // time instead of keeping the raw pointer.
    engine::Ref<engine::Image> ref(image);
    return engine::Tweens::Fade(
               [ref] {
                   // The fade starts from the alpha the image has; 0 is only an answer for an
                   // image that is gone.
                   engine::Image* i = ref.Get();
                   return i ? i->color().a : 0.f;
               },
               [ref](float a) {
                   // Only the alpha is written, so a tint set on the image survives the fade.
                   if (engine::Image* i = ref.Get()) i->SetColor(i->color().WithAlpha(a));
               },
               alpha, durationSec)
        .SetTarget(image->gameObject());
}

// The result is null when the file can't be loaded. Callers either test it or pass it on to a
// component as it is.
engine::SpritePtr Art(const std::string& name) { return engine::Sprite::Load("art/ui/" + name + ".svg"); }

// Unlike MenuLayout's function of the same name, this one positions an object that already exists,
// which must have a RectTransform.
engine::RectTransform* Place(GameObject* go, Vector2 position, Vector2 size) {
    auto* rect = go->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

// An image of the art `name` (under assets/art/ui) or, without it, a plate of `fallback`.
engine::Image* MakeImage(Transform* parent, const std::string& name, const std::string& art, Vector2 position,
                         Vector2 size, engine::Color fallback = PopupKit::kCyan) {
    GameObject* go = engine::CreateUIObject(name, parent);
    Place(go, position, size);
    auto* image = go->AddComponent<engine::Image>();
    // An empty art name skips the load and goes straight to the plate, so a caller can ask for a
    // blank image on purpose.
    if (auto sprite = art.empty() ? nullptr : Art(art)) {
        image->SetSprite(sprite);
        image->SetPreserveAspect(true);
    } else {
        // The colour needs a white sprite under it: tinting white gives exactly the fallback.
        image->SetSprite(engine::Sprite::White());
        image->SetColor(fallback);
    }
    // Decorations must not catch the touches meant for the button or the scroll view beneath them.
    // A caller that wants presses turns this on again.
    image->SetRaycastTarget(false);
    return image;
}

// A page of the shop's scroll view: anchored at the top of the viewport, `height` tall.
engine::RectTransform* MakePage(Transform* viewport, const std::string& name, float height) {
    GameObject* go = engine::CreateUIObject(name, viewport);
    auto* rect = go->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.5f, 1});
    rect->SetAnchorMax({0.5f, 1});
    // With the pivot on the top edge too, a later change of height grows the page downwards and
    // leaves its top at the viewport's top.
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({900, height});
    rect->SetAnchoredPosition({0, 0});
    // Pages start hidden. Whoever needs one awake while it is being built must switch it on, as
    // the guitar page does.
    go->SetActive(false);
    return rect;
}

// Calls `call` on the target for each click. The listener holds a Ref, so a click that comes after
// the target is gone does nothing. The callable is copied into the listener, so it must not
// capture references to the builder's locals.
template <class T, class F>
void Bind(engine::Button* button, T* target, F call) {
    engine::Ref<T> self(target);
    button->onClick.AddListener([self, call] {
        if (T* t = self.Get()) call(*t);
    });
}

// What Assets has built for one world. The slot owns both factories, so they live as long as the
// world's data; `art` remembers that the sprites were already asked for.
struct AssetsLoaded {
    std::unique_ptr<SpritesFactory> sprites;
    std::unique_ptr<ShopsFactory> shops;
    bool art = false;
};

// A page shorter than the viewport would sit at its foot: pages are at least this tall.
constexpr float kViewportHeight = 1020;

// Guitar card layout: three to a row.
constexpr Vector2 kCard{280, 360};
// The pitch is the card plus its gap: 280 + 20 across and 360 + 40 down. Three columns at -300, 0
// and 300 reach from -440 to 440, inside the page's 900.
constexpr float kCardPitchX = 300, kCardPitchY = 400, kCardTop = 30;

// Fills the page with one row per gem pack and sets its height to fit them.
void BuildGemsPage(engine::RectTransform* page) {
    const auto& packs = ShopCatalog::Get().gems;
    // Each row takes 220 and the margins 40. Four packs need 920 and get the viewport's 1020; five
    // need 1140, and the page scrolls.
    page->SetSizeDelta({900, std::max(kViewportHeight, 40 + 220.f * static_cast<float>(packs.size()))});
    for (size_t i = 0; i < packs.size(); ++i) {
        GameObject* row = engine::CreateUIObject("GemItem", page->transform());
        auto* rect = row->GetComponent<engine::RectTransform>();
        rect->SetAnchorMin({0.5f, 1});
        rect->SetAnchorMax({0.5f, 1});
        rect->SetSizeDelta({860, 200});
        // The row's centre lies 20 of margin and half of its 200 height below the page's top: -120
        // for the first row, -340 for the second.
        rect->SetAnchoredPosition({0, -(20 + 100 + 220.f * static_cast<float>(i))});
        auto* back = row->AddComponent<engine::Image>();
        back->SetSprite(engine::Sprite::White());
        back->SetColor(kRow);
        back->SetRaycastTarget(false);
        auto* item = row->AddComponent<GemItemUI>();
        MakeImage(row->transform(), "Icon", "gem", {-350, 0}, {110, 110});
        engine::Text* name =
            PopupKit::MakeLabel(row->transform(), "Name", "", {-10, 42}, {540, 70}, 50, PopupKit::kGold);
        name->SetAlignment(engine::TextAnchor::MiddleLeft);
        name->SetWordWrap(false);
        engine::Text* description = PopupKit::MakeLabel(row->transform(), "Description", "", {-60, -38}, {440, 90}, 32,
                                                        PopupKit::kTextLight, engine::FontStyle::Normal);
        description->SetAlignment(engine::TextAnchor::MiddleLeft);
        // The item gets its labels and button before Construct hands it the pack, so that it has
        // them to fill in.
        item->_nameTmp = name;
        item->_descriptionTmp = description;
        engine::Button* video = PopupKit::MakeButton(row->transform(), "ButtonVideo", "WATCH", {300, 0},
                                                     PopupKit::ButtonStyle::Cyan, {220, 110});
        Bind(video, item, [](GemItemUI& g) { g.OnClick(); });
        item->_btnVideo = video->gameObject();
        item->Construct(packs[i]);
    }
}

// The page's texts are fixed: no stamina is read from the player's data. The height is set to the
// viewport's because the contents are placed from the centre and would shift with another height.
void BuildStaminaPage(engine::RectTransform* page) {
    page->SetSizeDelta({900, kViewportHeight});
    // Placed from the page's centre.
    MakeImage(page->transform(), "Icon", "stamina", {0, 240}, {220, 220}, PopupKit::kGold);
    engine::Text* amount =
        PopupKit::MakeLabel(page->transform(), "Amount", "STAMINA 10 / 10", {0, 60}, {800, 100}, 64, PopupKit::kGold);
    amount->SetWordWrap(false);
    PopupKit::MakeLabel(page->transform(), "Note", "Your stamina is full.\nEvery song is open to play.", {0, -100},
                        {800, 180}, 40, PopupKit::kTextLight, engine::FontStyle::Normal);
}

}  // namespace

// Can be called again and again: the tables are made once, the art is loaded once, and only on a
// call that asks for it. A first call without art leaves the sprites empty, and a later call with
// art fills them into the same tables.
void Assets(bool art) {
    // The slot belongs to the current world, so another world builds its own factories.
    AssetsLoaded& slot = engine::CurrentWorld().Get<AssetsLoaded>();
    if (!slot.sprites) {
        slot.sprites = std::make_unique<SpritesFactory>();
        slot.sprites->_pixel = engine::Sprite::White();
        // Look t is guitar t + 1's (ids start at 1, looks at Default).
        for (int t = 0; t < 10; ++t) {
            GhitarInfo look;
            // Look 0 gets the skin "Ghitar1" and look 9 gets "Ghitar10".
            look._skin = "Ghitar" + std::to_string(t + 1);
            slot.sprites->_ghitars.emplace(static_cast<GhitarType>(t), look);
        }
    }
    if (!slot.shops) {
        slot.shops = std::make_unique<ShopsFactory>();
        // The configs are copied, so the sprites written below go into the factory's copies and
        // the catalog stays as it was.
        for (const GhitarItemConfig& config : ShopCatalog::Get().ghitars) slot.shops->_ghitars.push_back(config);
    }
    if (art && !slot.art) {
        // Set before the loads, so a file that is missing now is not tried again on the next call.
        slot.art = true;
        // The type counts from 0 and the files from 1, so type 0 loads guitars/ghitar_1. The loop
        // takes the look by reference, as it writes into the table itself.
        for (auto& [type, look] : slot.sprites->_ghitars)
            look._iconUI = Art("guitars/ghitar_" + std::to_string(static_cast<int>(type) + 1));
        for (GhitarItemConfig& config : slot.shops->_ghitars) {
            // Here the id is used without an offset: id 3 loads guitars/ghitar_3 and
            // guitars/ghitar_3_lock. The three card backgrounds are the same for all guitars.
            const std::string n = std::to_string(config._id);
            config._avatarUnlock = Art("guitars/ghitar_" + n);
            config._avatarLock = Art("guitars/ghitar_" + n + "_lock");
            config._iconLock = Art("card_lock");
            config._iconUnlock = Art("card_unlock");
            config._iconUnlocked = Art("card_unlocked");
        }
    }
    // Both run on each call, also when nothing new was made or loaded, and after the tables and
    // art are filled.
    slot.sprites->Init();
    slot.shops->Init();
}

// Makes one shop card with its parts handed to GhitarItemUI; the guitar itself is not known here.
// The whole card is the button. The card starts at its parent's centre, and BuildShopPopup moves
// it into the grid afterwards.
GameObject* BuildGhitarItem(Transform* parent) {
    GameObject* root = engine::CreateUIObject("GhitarItem", parent);
    Place(root, {0, 0}, kCard);
    auto* background = root->AddComponent<engine::Image>();
    // The background is a field of the card as well, so this sprite is just what it starts with.
    if (auto art = Art("card_unlock")) background->SetSprite(art);
    auto* card = root->AddComponent<GhitarItemUI>();
    card->_background = background;
    auto* button = root->AddComponent<engine::Button>();
    root->AddComponent<ButtonZoom>();
    Bind(button, card, [](GhitarItemUI& c) { c.OnClick(); });
    // The empty art name makes MakeImage take its plate branch, since the guitar's picture comes
    // later. That branch leaves a cyan tint and skips the aspect setting, so both are put right
    // here: white lets the picture show in its own colours.
    card->_avatar = MakeImage(root->transform(), "Avatar", "", {0, 30}, {210, 262});
    card->_avatar->SetPreserveAspect(true);
    card->_avatar->SetColor(engine::Color::white());

    // Makes one state marker, a dark plate with its icon on the left. All three share the same
    // spot at the card's foot, so no more than one should be shown at a time.
    auto marker = [&](const std::string& name, const std::string& icon) {
        GameObject* go = engine::CreateUIObject(name, root->transform());
        // The card reaches down to -180; a plate 74 tall centred on -138 ends at -175, just inside
        // it.
        Place(go, {0, -138}, {240, 74});
        auto* plate = go->AddComponent<engine::Image>();
        plate->SetSprite(engine::Sprite::White());
        plate->SetColor(kPlate);
        plate->SetRaycastTarget(false);
        MakeImage(go->transform(), "Icon", icon, {-78, 0}, {64, 64});
        // Every marker starts off, and the card's component gets all three to choose from.
        go->SetActive(false);
        return go;
    };
    GameObject* lock = marker("StateLock", "icon_lock");
    PopupKit::MakeLabel(lock->transform(), "Lv", "LV", {-8, 0}, {70, 60}, 36, PopupKit::kTextLight);
    card->_txtLevelUnlock =
        PopupKit::MakeLabel(lock->transform(), "Level", "", {62, 0}, {100, 60}, 44, PopupKit::kTextLight);
    card->_stateLock = lock;
    GameObject* gem = marker("StateUnlockGem", "gem");
    card->_txtGemUnlock = PopupKit::MakeLabel(gem->transform(), "Price", "", {30, 0}, {150, 60}, 44, PopupKit::kCyan);
    card->_stateUnlockGem = gem;
    GameObject* ads = marker("StateUnlockAds", "icon_video");
    PopupKit::MakeLabel(ads->transform(), "Free", "FREE", {30, 0}, {150, 60}, 40, PopupKit::kHot);
    card->_stateUnlockAds = ads;
    return root;
}

// A burst that grows from 0.6 to 1.6 of its size while it fades out. It starts at the parent's
// centre, so the caller moves the returned object to where it belongs.
GameObject* BuildFxPickItem(Transform* parent) {
    GameObject* root = engine::CreateUIObject("FxPickItem", parent);
    Place(root, {0, 0}, {240, 240});
    auto* image = root->AddComponent<engine::Image>();
    if (auto art = Art("fx_pick")) image->SetSprite(art);
    image->SetRaycastTarget(false);
    root->transform()->SetLocalScale({0.6f, 0.6f, 1});
    engine::Tweens::Scale(root->transform(), 1.6f, 0.4f).SetUpdate(true);
    FadeImage(image, 0.f, 0.4f).SetUpdate(true);
    // A little longer than the 0.4 of both tweens, so the burst has faded out completely before
    // its object goes.
    root->AddComponent<AutoDestroy>()->_delay = 0.45f;
    return root;
}

// Builds the frame, three tabs, and a masked scroll view with one page per tab. All three pages
// are left hidden and handed to the popup, together with the scroll view and the tab images. The
// order inside the guitar page matters: the page is switched on, then the marker is made, then the
// cards, then the cards are placed.
GameObject* BuildShopPopup(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("ShopPopup", parent);
    auto* popup = root->AddComponent<ShopPopup>();
    popup->_backgroundAlpha = 0.8f;
    GameObject* content = PopupKit::MakeContent(root, {960, 1480}, "panel_large");
    Transform* c = content->transform();
    PopupKit::MakeTitle(c, "SHOP", {0, 640});
    Bind(PopupKit::MakeCloseButton(c, {392, 640}), popup, [](ShopPopup& p) { p.OnClose(); });

    // Handed over with the tab images below, so that the popup can tell the open tab from the
    // others. Either may be null when its art is missing.
    popup->m_tabOn = Art("button_gold");
    popup->m_tabOff = Art("button_cyan");
    const std::pair<ButtonType, const char*> tabs[] = {{ButtonType::ShopInstruments, "GUITARS"},
                                                       {ButtonType::ShopDiamond, "GEMS"},
                                                       {ButtonType::ShopHealth, "STAMINA"}};
    // The tabs stand at -292, 0 and 292; at 280 wide they leave gaps of 12. The count is written
    // out, so a new entry in the table needs it raised and the spacing reworked.
    for (int i = 0; i < 3; ++i) {
        const ButtonType type = tabs[i].first;
        engine::Button* tab = PopupKit::MakeButton(c, std::string("Tab") + tabs[i].second, tabs[i].second,
                                                   {-292.f + 292.f * static_cast<float>(i), 500},
                                                   PopupKit::ButtonStyle::Cyan, {280, 110});
        // A tab does not call the popup directly: it raises the click event with its type. The
        // type is captured by value because the loop's variable is gone by the time of the click.
        tab->onClick.AddListener([type] { EventHanlder::OnClick(type); });
        popup->m_tabs.emplace_back(type, tab->gameObject()->GetComponent<engine::Image>());
    }

    GameObject* viewport = engine::CreateUIObject("Viewport", c);
    auto* viewRect = Place(viewport, {0, -80}, {900, kViewportHeight});
    viewport->AddComponent<engine::RectMask2D>();
    // A faint dark sheet over the whole viewport. Its raycast target is left as created, unlike
    // the plates', so a drag that begins between two cards has something to land on.
    auto* hit = viewport->AddComponent<engine::Image>();
    hit->SetSprite(engine::Sprite::White());
    hit->SetColor({0, 0, 0, 0.25f});
    auto* scroll = viewport->AddComponent<engine::ScrollRect>();
    scroll->SetViewport(viewRect);
    popup->_scrollRect = scroll;

    // Mixing a member and a temporary in the conditional yields a copy, which the reference keeps
    // alive to the end of the function. Without a factory the list is empty and the page is built
    // with no cards.
    const auto& guitars =
        ShopsFactory::Instance() ? ShopsFactory::Instance()->_ghitars : std::vector<GhitarItemConfig>{};
    // Rounds up to whole rows: 7 guitars give 9 / 3 = 3 and a page 30 + 3 * 400 = 1230 tall. No
    // guitars give 0 rows, and the page falls back to the viewport's 1020.
    const int rows = (static_cast<int>(guitars.size()) + 2) / 3;
    engine::RectTransform* struments =
        MakePage(viewport->transform(), "Struments", std::max(kViewportHeight, kCardTop + kCardPitchY * rows));
    // MakePage left the page hidden. It is on from here until the cards are placed, because the
    // marker has to wake under it.
    struments->gameObject()->SetActive(true);
    // The marker subscribes as it wakes, before the page's start-up selects a card.
    GameObject* selected = engine::CreateUIObject("GhitarSelected", struments->transform());
    // Larger than a card by 17 on each side, so the frame shows around the chosen one.
    Place(selected, {0, 0}, {314, 394});
    auto* frame = selected->AddComponent<engine::Image>();
    if (auto art = Art("card_selected")) frame->SetSprite(art);
    frame->SetRaycastTarget(false);
    GameObject* tag = engine::CreateUIObject("InUse", selected->transform());
    Place(tag, {0, 178}, {170, 56});
    auto* tagPlate = tag->AddComponent<engine::Image>();
    tagPlate->SetSprite(engine::Sprite::White());
    tagPlate->SetColor(PopupKit::kGold);
    tagPlate->SetRaycastTarget(false);
    PopupKit::MakeLabel(tag->transform(), "Label", "IN USE", {0, 0}, {160, 50}, 32, PopupKit::kTextDark);
    // Added while the object is still active and only then hidden; the other way round it would
    // not have woken to subscribe.
    selected->AddComponent<GhitarSelected>();
    selected->SetActive(false);

    auto* manager = struments->gameObject()->AddComponent<GhitarItemManager>();
    manager->_configs = guitars;
    // Must come before the loop below, which finds the cards among the page's children. The
    // configs have to be set by then.
    manager->UpdateConfig();
    // Counts cards, not children, so that the marker, which is a child too, leaves no hole in the
    // grid.
    int index = 0;
    for (int i = 0; i < struments->transform()->childCount(); ++i) {
        Transform* child = struments->transform()->GetChild(i);
        if (!child->gameObject()->GetComponent<GhitarItemUI>()) continue;
        auto* rect = child->gameObject()->GetComponent<engine::RectTransform>();
        // The card was made for its parent's centre. Anchored to the page's top instead, it keeps
        // its place whatever the page's height.
        rect->SetAnchorMin({0.5f, 1});
        rect->SetAnchorMax({0.5f, 1});
        // Card 4 has column 4 % 3 - 1 = 0 and row 4 / 3 = 1, which puts it at x 0 and y -(30 + 180
        // + 400) = -610. Card 0 goes to -300, -210.
        rect->SetAnchoredPosition({kCardPitchX * static_cast<float>(index % 3 - 1),
                                   -(kCardTop + kCard.y / 2 + kCardPitchY * static_cast<float>(index / 3))});
        ++index;
    }
    struments->gameObject()->SetActive(false);
    popup->_struments = struments;

    // The heights passed for this page and the next do not last: each page's builder sets its own
    // size.
    engine::RectTransform* diamond = MakePage(viewport->transform(), "Diamond", 700);
    BuildGemsPage(diamond);
    popup->_diamond = diamond;
    engine::RectTransform* health = MakePage(viewport->transform(), "Health", 760);
    BuildStaminaPage(health);
    popup->_health = health;

    PopupKit::MakeCounter(c, "Gems", "gem", {0, -650})->gameObject()->AddComponent<GemStatus>();
    return root;
}

// Two switch rows on top and six buttons under them, each bound to a method of SettingPopup. The
// store and privacy addresses come from the catalog and are kept on the popup.
GameObject* BuildSettingPopup(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("SettingPopup", parent);
    auto* popup = root->AddComponent<SettingPopup>();
    popup->_backgroundAlpha = 0.75f;
    popup->m_storeUrl = ShopCatalog::Get().storeUrl;
    popup->m_privacyUrl = ShopCatalog::Get().privacyUrl;
    GameObject* content = PopupKit::MakeContent(root, {920, 1100}, "panel_medium");
    Transform* c = content->transform();
    PopupKit::MakeTitle(c, "SETTINGS", {0, 440});
    Bind(PopupKit::MakeCloseButton(c, {372, 440}), popup, [](SettingPopup& p) { p.OnClose(); });

    // One row for music or sound: icon, name, state text and switch, all at the same height. The
    // flag picks the texts and tells the switch which of the two settings it serves.
    auto row = [&](bool isMusic, float y) {
        const char* name = isMusic ? "Music" : "Sound";
        engine::Image* icon =
            MakeImage(c, std::string(name) + "Icon", isMusic ? "icon_music" : "icon_sound_on", {-320, y}, {96, 96});
        engine::Text* label = PopupKit::MakeLabel(c, std::string(name) + "Label", isMusic ? "MUSIC" : "SOUND",
                                                  {-130, y}, {260, 90}, 56, PopupKit::kTextLight);
        label->SetAlignment(engine::TextAnchor::MiddleLeft);
        GameObject* go = engine::CreateUIObject(std::string(name) + "Switch", c);
        Place(go, {250, y}, {220, 110});
        // The switch's image gets no sprite here. The art for both states goes to the toggle along
        // with the image, the row's icon and the state text, so the toggle has all it needs to
        // draw either state.
        auto* bg = go->AddComponent<engine::Image>();
        auto* button = go->AddComponent<engine::Button>();
        go->AddComponent<ButtonZoom>();
        auto* toggle = go->AddComponent<OnOffMusicUI>();
        toggle->_isMusic = isMusic;
        toggle->_BgOn = Art("switch_on");
        toggle->_BgOff = Art("switch_off");
        toggle->_iconOn = Art("icon_sound_on");
        toggle->_iconOff = Art("icon_sound_off");
        toggle->_bg = bg;
        toggle->_icon = icon;
        toggle->_descriptionTmp =
            PopupKit::MakeLabel(c, std::string(name) + "State", "On", {70, y}, {120, 80}, 44, PopupKit::kCyan);
        Bind(button, toggle, [](OnOffMusicUI& t) { t.OnClick(); });
    };
    row(true, 300);
    row(false, 170);

    Bind(PopupKit::MakeButton(c, "ButtonTutorial", "HOW TO PLAY", {0, 30}, PopupKit::ButtonStyle::Cyan, {560, 120}),
         popup, [](SettingPopup& p) { p.OnTutorial(); });
    Bind(PopupKit::MakeButton(c, "ButtonTiming", "TIMING", {-165, -110}, PopupKit::ButtonStyle::Cyan, {310, 120}),
         popup, [](SettingPopup& p) { p.OnTiming(); });
    Bind(PopupKit::MakeButton(c, "ButtonControls", "CONTROLS", {165, -110}, PopupKit::ButtonStyle::Cyan, {310, 120}),
         popup, [](SettingPopup& p) { p.OnControls(); });
    Bind(PopupKit::MakeButton(c, "ButtonShop", "SHOP", {0, -250}, PopupKit::ButtonStyle::Gold, {560, 120}), popup,
         [](SettingPopup& p) { p.OnShop(); });
    Bind(PopupKit::MakeButton(c, "ButtonRate", "RATE US", {-150, -400}, PopupKit::ButtonStyle::Cyan, {280, 110}), popup,
         [](SettingPopup& p) { p.OnRate(); });
    Bind(PopupKit::MakeButton(c, "ButtonPolicy", "PRIVACY", {150, -400}, PopupKit::ButtonStyle::Cyan, {280, 110}),
         popup, [](SettingPopup& p) { p.OnPolicy(); });
    return root;
}

// One row per rebindable action, a reset button and fixed notes about the other inputs. The key
// captions are left empty here and handed to the popup, as is the hint line.
GameObject* BuildControlsPopup(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("ControlsPopup", parent);
    auto* popup = root->AddComponent<ControlsPopup>();
    popup->_backgroundAlpha = 0.75f;
    GameObject* content = PopupKit::MakeContent(root, {920, 1100}, "panel_medium");
    Transform* c = content->transform();
    PopupKit::MakeTitle(c, "CONTROLS", {0, 440});
    Bind(PopupKit::MakeCloseButton(c, {372, 440}), popup, [](ControlsPopup& p) { p.OnClose(); });
    popup->_hintTmp = PopupKit::MakeLabel(c, "Hint", "", {0, 335}, {800, 70}, 38, PopupKit::kCyan);
    struct Row {
        const char* name;
        const char* label;
        KeyAction action;
        float y;
    };
    for (const Row& r :
         {Row{"LeftLane", "LEFT LANE", KeyAction::LeftLane, 220},
          Row{"RightLane", "RIGHT LANE", KeyAction::RightLane, 85}, Row{"Power", "POWER", KeyAction::Power, -50}}) {
        engine::Text* label = PopupKit::MakeLabel(c, std::string(r.name) + "Label", r.label, {-195, r.y}, {380, 90}, 44,
                                                  PopupKit::kTextLight);
        label->SetAlignment(engine::TextAnchor::MiddleLeft);
        engine::Button* key = PopupKit::MakeButton(c, std::string("Button") + r.name, "", {210, r.y},
                                                   PopupKit::ButtonStyle::Cyan, {320, 110});
        // The action's value is the index of its caption, so an action added to this table must
        // fit within _keyTmp. The caption is the text PopupKit put inside the button.
        popup->_keyTmp[static_cast<size_t>(r.action)] = key->gameObject()->GetComponentInChildren<engine::Text>();
        // The action is copied into the callable: the row it comes from is a temporary that ends
        // with the loop.
        Bind(key, popup, [action = r.action](ControlsPopup& p) { p.OnCapture(action); });
    }
    Bind(PopupKit::MakeButton(c, "ButtonReset", "RESET KEYS", {0, -185}, PopupKit::ButtonStyle::Gold, {400, 110}),
         popup, [](ControlsPopup& p) { p.OnReset(); });
    const char* notes[] = {"THE ARROW KEYS PLAY THE LANES TOO", "PAD: SHOULDERS, X OR B FOR THE LANES",
                           "A TRIGGER FOR THE POWER, START PAUSES", "MOUSE: THE RIGHT BUTTON, THE OTHER HALF"};
    // Four notes at -290, -342, -394 and -446; the panel's foot is at -550, so there is room for
    // one more.
    float y = -290;
    for (const char* note : notes) {
        PopupKit::MakeLabel(c, "Note", note, {0, y}, {840, 50}, 28, PopupKit::kGold)->SetWordWrap(false);
        y -= 52;
    }
    return root;
}

// The popup measures taps against its click, so it gets the audio source, the pad to pulse and the
// texts to write. Music and visual offsets have a row each: the first is saved from the
// measurement or reset, the second is stepped or reset.
GameObject* BuildCalibrationPopup(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("CalibrationPopup", parent);
    auto* popup = root->AddComponent<CalibrationPopup>();
    popup->_backgroundAlpha = 0.75f;
    popup->_click = root->AddComponent<engine::AudioSource>();
    GameObject* content = PopupKit::MakeContent(root, {920, 1100}, "panel_medium");
    Transform* c = content->transform();
    PopupKit::MakeTitle(c, "TIMING", {0, 440});
    Bind(PopupKit::MakeCloseButton(c, {372, 440}), popup, [](CalibrationPopup& p) { p.OnClose(); });
    PopupKit::MakeLabel(c, "Hint", "TAP ALONG TO THE CLICK", {0, 340}, {800, 70}, 40, PopupKit::kTextLight);

    // The pad pulses on the beat as it is heard; a press on it is a tap.
    engine::Image* pad = MakeImage(c, "Pad", "fx_pick", {0, 185}, {240, 240}, PopupKit::kHot);
    // MakeImage switched touches off, and the pad needs them.
    pad->SetRaycastTarget(true);
    // Bind only takes a button, so the pad's press repeats its guard by hand: a press after the
    // popup is gone does nothing.
    engine::Ref<CalibrationPopup> self(popup);
    pad->gameObject()->AddComponent<TapPad>()->onDown = [self] {
        if (CalibrationPopup* p = self.Get()) p->OnTap();
    };
    popup->_pulse = pad->transform();

    popup->_measuredTmp = PopupKit::MakeLabel(c, "Measured", "", {0, -5}, {700, 90}, 64, PopupKit::kCyan);
    popup->_detailTmp = PopupKit::MakeLabel(c, "Detail", "", {0, -68}, {700, 60}, 36, PopupKit::kTextLight);

    // An offset's text, left empty for the popup to fill. It is returned because each row keeps it
    // in a different field.
    auto label = [&](const char* name, float y) {
        engine::Text* t = PopupKit::MakeLabel(c, name, "", {-235, y}, {380, 90}, 42, PopupKit::kTextLight);
        t->SetAlignment(engine::TextAnchor::MiddleLeft);
        return t;
    };
    popup->_musicTmp = label("MusicOffset", -170);
    Bind(PopupKit::MakeButton(c, "ButtonSave", "SAVE", {95, -170}, PopupKit::ButtonStyle::Gold, {180, 100}), popup,
         [](CalibrationPopup& p) { p.OnSave(); });
    Bind(PopupKit::MakeButton(c, "ButtonResetMusic", "RESET", {295, -170}, PopupKit::ButtonStyle::Cyan, {180, 100}),
         popup, [](CalibrationPopup& p) { p.OnResetMusic(); });
    popup->_visualTmp = label("VisualOffset", -310);
    // The buttons pass only a direction, -1 or 1; how far a step goes is up to the popup.
    Bind(PopupKit::MakeButton(c, "ButtonVisualLess", "-", {45, -310}, PopupKit::ButtonStyle::Cyan, {90, 100}), popup,
         [](CalibrationPopup& p) { p.OnVisualStep(-1); });
    Bind(PopupKit::MakeButton(c, "ButtonVisualMore", "+", {150, -310}, PopupKit::ButtonStyle::Cyan, {90, 100}), popup,
         [](CalibrationPopup& p) { p.OnVisualStep(1); });
    Bind(PopupKit::MakeButton(c, "ButtonResetVisual", "RESET", {295, -310}, PopupKit::ButtonStyle::Cyan, {180, 100}),
         popup, [](CalibrationPopup& p) { p.OnResetVisual(); });
    PopupKit::MakeLabel(c, "Note", "VISUAL MOVES THE DRAWN NOTES ONLY", {0, -430}, {820, 60}, 32, PopupKit::kGold);
    return root;
}

namespace {

// The shared body of the reward and the daily gift popup: a gem, an amount and one button to
// collect. T must have the background, icon, value and button fields used here and an OnClose. The
// amount starts at "+0", and the caller or the popup sets the real one.
template <class T>
GameObject* BuildGemPopup(Transform* parent, const char* name, const char* title) {
    GameObject* root = PopupKit::MakeRoot(name, parent);
    auto* popup = root->AddComponent<T>();
    popup->_backgroundAlpha = 0.75f;
    GameObject* content = PopupKit::MakeContent(root, {860, 560}, "panel_notification");
    Transform* c = content->transform();
    PopupKit::MakeTitle(c, title, {0, 190}, {700, 100});
    GameObject* appear = nullptr;
    // Decided at compile time, because _appearEffect is asked of the gift popup alone; with a
    // plain if, every T would need that field.
    if constexpr (std::is_same_v<T, GiftDailyPopup>) {
        // Centred on the gem and made before it, so the rays come first among the panel's
        // children.
        engine::Image* rays = MakeImage(c, "AppearEffect", "fx_pick", {-110, 10}, {300, 300}, PopupKit::kGold);
        // A full turn takes six seconds.
        rays->gameObject()->AddComponent<SpinUI>()->m_degreesPerSecond = 60.f;
        appear = rays->gameObject();
        // Starts hidden; the popup holds the object and can switch it on when the gift appears.
        appear->SetActive(false);
        popup->_appearEffect = appear;
    }
    popup->_icon = MakeImage(c, "Icon", "gem", {-110, 10}, {170, 170})->gameObject();
    engine::Text* value = PopupKit::MakeLabel(c, "Value", "+0", {110, 10}, {260, 140}, 110, PopupKit::kCyan);
    value->SetWordWrap(false);
    popup->_valueTmp = value;
    engine::Button* ok =
        PopupKit::MakeButton(c, "ButtonOk", "COLLECT", {0, -180}, PopupKit::ButtonStyle::Gold, {400, 130});
    Bind(ok, popup, [](T& p) { p.OnClose(); });
    popup->_btnOk = ok->gameObject();
    return root;
}

}  // namespace

GameObject* BuildRewardPopup(Transform* parent) { return BuildGemPopup<RewardPopup>(parent, "RewardPopup", "REWARD"); }

GameObject* BuildGiftPopup(Transform* parent) {
    return BuildGemPopup<GiftDailyPopup>(parent, "GiftDailyPopup", "DAILY GIFT");
}

// Five gems fly up and apart from the parent's centre while they fade. There is no PopupKit root
// here, so the layout scale is set on the effect's own root.
GameObject* BuildEffectGetRewardGem(Transform* parent) {
    GameObject* root = engine::CreateUIObject("EffectGetRewardGem", parent);
    Place(root, {0, 0}, {10, 10});
    const float scale = PopupKit::LayoutScale(parent);
    root->transform()->SetLocalScale({scale, scale, 1});
    // End points in layout units, shrunk or grown with the root: at a scale of 0.5 the gem bound
    // for 420 rises 210 of the parent's units.
    const Vector2 to[] = {{-160, 260}, {-60, 340}, {60, 300}, {170, 250}, {0, 420}};
    for (const Vector2& end : to) {
        engine::Image* gem = MakeImage(root->transform(), "Gem", "gem", {0, 0}, {90, 90});
        engine::Tweens::MoveLocal(gem->transform(), {end.x, end.y, 0}, 0.5f).SetEase(engine::Ease::OutQuad);
        FadeImage(gem, 0.f, 0.6f);
    }
    // The flight takes 0.5 and the fade 0.6, so the root with all its gems goes just after the
    // last one has faded.
    root->AddComponent<AutoDestroy>()->_delay = 0.65f;
    return root;
}

// The level is read once, while the popup is built, so the new level must already be in the user
// data. A level below 1 is shown as 1.
GameObject* BuildLevelUpPopup(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("LevelUpPopup", parent);
    auto* popup = root->AddComponent<LevelUpPopup>();
    GameObject* content = PopupKit::MakeContent(root, {860, 560}, "panel_notification");
    Transform* c = content->transform();
    PopupKit::MakeTitle(c, "LEVEL UP!", {0, 190}, {700, 100});
    MakeImage(c, "Icon", "level", {-250, 20}, {150, 150}, PopupKit::kHot);
    const int level = std::max(1, UserDataHelper::UserData().Level());
    engine::Text* text = PopupKit::MakeLabel(c, "Level", "LEVEL " + std::to_string(level), {90, 20}, {420, 120}, 84,
                                             PopupKit::kTextLight);
    text->SetWordWrap(false);
    Bind(PopupKit::MakeButton(c, "ButtonOk", "OK", {0, -180}), popup, [](LevelUpPopup& p) { p.Close(); });
    return root;
}

// Four fixed lines and one button; with no close button in the corner, "GOT IT" is the way out
// that this builder provides.
GameObject* BuildTutorialPopup(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("TutorialPopup", parent);
    auto* popup = root->AddComponent<TutorialPopup>();
    GameObject* content = PopupKit::MakeContent(root, {920, 1100}, "panel_medium");
    Transform* c = content->transform();
    PopupKit::MakeTitle(c, "HOW TO PLAY", {0, 440});
    const char* lines[] = {"Tap the LEFT or RIGHT half as a creature reaches its ring",
                           "Tap BOTH halves at once for a double", "Keep a half PRESSED for a long note",
                           "Perfect hits fill the power meter: tap POWER to clear the screen"};
    // The lines stand at 270, 100, -70 and -240, 170 apart for texts 150 tall. The count must
    // match the table above.
    for (int i = 0; i < 4; ++i) {
        const float y = 270 - 170.f * static_cast<float>(i);
        MakeImage(c, "Bullet", "level", {-360, y}, {64, 64}, PopupKit::kHot);
        engine::Text* line = PopupKit::MakeLabel(c, "Line", lines[i], {50, y}, {700, 150}, 42, PopupKit::kTextLight,
                                                 engine::FontStyle::Normal);
        line->SetAlignment(engine::TextAnchor::MiddleLeft);
    }
    Bind(PopupKit::MakeButton(c, "ButtonOk", "GOT IT", {0, -400}, PopupKit::ButtonStyle::Gold, {400, 130}), popup,
         [](TutorialPopup& p) { p.OnClose(); });
    return root;
}

// Five fixed achievements, each shown by its own AchievementUI. Nothing here reads the player's
// progress.
GameObject* BuildAchievementPopup(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("AchievementPopup", parent);
    auto* popup = root->AddComponent<AchievementPopup>();
    GameObject* content = PopupKit::MakeContent(root, {960, 1480}, "panel_large");
    Transform* c = content->transform();
    // Narrower, moved left and set smaller than the usual title: it spans -360 to 280 and so keeps
    // clear of the close button at 392.
    PopupKit::MakeTitle(c, "ACHIEVEMENTS", {-40, 640}, {640, 110})->SetFontSize(70);
    Bind(PopupKit::MakeCloseButton(c, {392, 640}), popup, [](AchievementPopup& p) { p.OnClose(); });
    struct Entry {
        const char* name;
        const char* description;
        const char* icon;
        bool showDescriptionIcon;
    };
    const Entry entries[] = {{"First Song", "Clear your first song", "level", false},
                             {"Star Player", "Get 3 stars on any song", "level", true},
                             {"Gem Collector", "Hold 1000 gems at once", "gem", true},
                             {"Axe Collector", "Own five guitars", "stamina", false},
                             {"Marathon", "Clear every song in the list", "level", false}};
    // Rows stand 230 apart from 440 down to -480. The last one ends at -580, above the panel's
    // foot at -740.
    for (int i = 0; i < 5; ++i) {
        GameObject* row = engine::CreateUIObject("Achievement", c);
        Place(row, {0, 440 - 230.f * static_cast<float>(i)}, {860, 200});
        auto* back = row->AddComponent<engine::Image>();
        back->SetSprite(engine::Sprite::White());
        back->SetColor(kRow);
        back->SetRaycastTarget(false);
        auto* ui = row->AddComponent<AchievementUI>();
        ui->_icon = MakeImage(row->transform(), "Icon", entries[i].icon, {-350, 0}, {110, 110});
        ui->_nameTmp = PopupKit::MakeLabel(row->transform(), "Name", "", {-20, 42}, {540, 70}, 50, PopupKit::kGold);
        ui->_nameTmp->SetAlignment(engine::TextAnchor::MiddleLeft);
        ui->_descriptionTmp = PopupKit::MakeLabel(row->transform(), "Description", "", {-20, -38}, {540, 80}, 36,
                                                  PopupKit::kTextLight, engine::FontStyle::Normal);
        ui->_descriptionTmp->SetAlignment(engine::TextAnchor::MiddleLeft);
        ui->_iconDescription = MakeImage(row->transform(), "IconDescription", "gem", {340, 0}, {80, 80})->gameObject();
        ui->_config._name = entries[i].name;
        ui->_config._description = entries[i].description;
        ui->_config._icon = Art(entries[i].icon);
        ui->_config._isHideIconDescription = entries[i].showDescriptionIcon;
        // Comes last: the row's labels were made empty, and this call has to find both them and
        // the filled config.
        ui->UpdateConfig();
    }
    return root;
}

}  // namespace MenuPopupTemplates
