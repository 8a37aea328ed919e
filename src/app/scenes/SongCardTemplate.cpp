/*
 * Builds two kinds of song card in code: it creates the objects, stores the parts in the fields of
 * the card's component and routes button taps to that component's methods. Build makes the list
 * card and BuildNextSong a smaller one that the caller positions. The cards leave here with blank
 * names and prices, which are filled in later through the stored fields. Register hands the list
 * card and the loading screen to PrefabsFactory as builder functions, so it needs that asset to
 * exist first.
 */
#include "app/scenes/SongCardTemplate.h"

#include "app/scenes/MenuLayout.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "app/scenes/LoadingScene.h"
#include "ui/LoadingPopup.h"
#include "ui/menu/SongInfoUI.h"
#include "ui/menu/SongNewUI.h"
#include "ui/menu/SongRotationUI.h"
#include "ui/popups/PopupKit.h"
#include "ui/popups/PrefabsFactory.h"

namespace SongCardTemplate {

using MenuLayout::ArtAt;
using MenuLayout::Label;
using MenuLayout::Place;

namespace {
// Takes the bare art name: "heart_on" loads art/ui/menu/heart_on.svg.
engine::SpritePtr MenuSprite(const std::string& name) { return engine::Sprite::Load("art/ui/menu/" + name + ".svg"); }
}  // namespace

engine::GameObject* Build(engine::Transform* parent) {
    engine::GameObject* root = Place(parent, "SongInfoUI", {0, 0}, {kWidth, kHeight});
    // Tells a layout group how much height to keep for the card. It uses the same constant as the
    // rect above, so the two cannot drift apart.
    root->AddComponent<engine::LayoutElement>()->preferredHeight = kHeight;
    // The plate catches drags, so the list scrolls from anywhere on a card.
    MenuLayout::Art(root, "card")->SetRaycastTarget(true);
    auto* card = root->AddComponent<SongInfoUI>();
    engine::Transform* t = root->transform();
    // The sprites are matched to SongCardSprites by position, so a change of order there must be
    // repeated here.
    card->_sprites = SongCardSprites{MenuSprite("preview_off"), MenuSprite("preview_on"), MenuSprite("star_on"),
                                     MenuSprite("heart_on"),    MenuSprite("heart_off"),  MenuSprite("play"),
                                     MenuSprite("video")};
    // The tap handlers capture this Ref, not the raw pointer, and call the card only if Get()
    // still returns one.
    engine::Ref<SongInfoUI> self(card);

    // The disc spins under the preview button.
    // The disc and its icon take the tap themselves: no invisible hit plate to draw.
    engine::GameObject* previewHit = Place(t, "ButtonReview", {-400, 0}, {170, 170});
    engine::Image* disc = ArtAt(previewHit->transform(), "Disc", "disc", {0, 0}, {160, 160});
    disc->SetRaycastTarget(true);
    // The rotation goes on the disc alone. The preview icon is the disc's sibling, not its child,
    // so it does not turn with it.
    card->_cd = disc->gameObject()->AddComponent<SongRotationUI>();
    card->_iconStateSong = ArtAt(previewHit->transform(), "Preview", "preview_off", {0, 0}, {80, 80});
    MenuLayout::Tappable(previewHit)->onClick.AddListener([self] {
        if (SongInfoUI* c = self.Get()) c->OnReview();
    });

    card->_txtName =
        Label(t, "Name", "", {-20, 42}, {560, 70}, 50, PopupKit::kTextLight, engine::TextAnchor::MiddleLeft);
    // The box is 70 high for size 50 text, room for one line only, so a long title must not wrap.
    card->_txtName->SetWordWrap(false);

    engine::GameObject* stars = Place(t, "Stars", {-210, -42}, {200, 60});
    card->_parentStar = stars;
    // The stars land at x = -60, 0 and 60. At 52 wide they leave gaps of 8 and take up 172 of the
    // holder's 200. All three start with the unlit art.
    for (int i = 0; i < 3; ++i)
        card->_listStar.emplace_back(ArtAt(stars->transform(), "Star", "star_off", {-60.f + 60.f * i, 0}, {52, 52}));
    engine::GameObject* score = Place(t, "Score", {40, -42}, {280, 60});
    card->_parentScore = score;
    card->_score =
        Label(score->transform(), "Value", "0", {0, 0}, {280, 60}, 40, PopupKit::kGold, engine::TextAnchor::MiddleLeft);

    // Shares the line at y = -42 with the stars and the score: this box spans x = -300 to 260,
    // theirs -310 to -110 and -100 to 180. The two are alternatives, which is why the card keeps
    // the star and score holders as whole objects to switch.
    card->_description = Label(t, "Description", "", {-20, -42}, {560, 60}, 34, card->_colorOther,
                               engine::TextAnchor::MiddleLeft, engine::FontStyle::Normal);

    engine::Image* heart = ArtAt(t, "Favorites", "heart_off", {230, 0}, {90, 90});
    card->_favoritesIcon = heart;
    MenuLayout::Tappable(heart->gameObject())->onClick.AddListener([self] {
        if (SongInfoUI* c = self.Get()) c->OnFavorites();
    });

    // Clear of the card's rounded border, which a price or level plate would otherwise touch.
    engine::GameObject* play = Place(t, "ButtonPlay", {360, 0}, {220, 150});
    MenuLayout::Tappable(play)->onClick.AddListener([self] {
        if (SongInfoUI* c = self.Get()) c->OnPlay();
    });
    // The play icon, the gem price and the level plate are stacked at the centre of one button.
    // Each is a raycast target of its own, so a tap on whichever is showing counts for the button
    // and ends in OnPlay.
    card->_iconPlay = ArtAt(play->transform(), "IconPlay", "play", {0, 0}, {140, 140});
    card->_iconPlay->SetRaycastTarget(true);
    engine::GameObject* gem = Place(play->transform(), "BuyGem", {0, 0}, {220, 110});
    MenuLayout::Art(gem, "price")->SetRaycastTarget(true);
    // The icon covers x = -94 to -30 and the price box -35 to 95, inside a plate that runs from
    // -110 to 110.
    ArtAt(gem->transform(), "Gem", "gem", {-62, 4}, {64, 64});
    card->_iconBuyGem = gem;
    card->_gemBuyTmp = Label(gem->transform(), "Price", "", {30, 4}, {130, 80}, 46, PopupKit::kTextDark);
    engine::GameObject* level = Place(play->transform(), "UnlockLevel", {0, 0}, {220, 110});
    MenuLayout::Art(level, "level_plate")->SetRaycastTarget(true);
    card->_iconUnlockLevel = level;
    card->_levelUnlockTmp = Label(level->transform(), "Level", "", {0, 0}, {200, 100}, 30, PopupKit::kCyan);
    // A new card shows the plain play icon. Left active, both plates would lie on top of it.
    gem->SetActive(false);
    level->SetActive(false);
    return root;
}

// The same disc, name and play button as in Build at other sizes, but with no stars, score or
// heart, and no LayoutElement because the caller gives the position.
engine::GameObject* BuildNextSong(engine::Transform* parent, engine::Vector2 position) {
    engine::GameObject* root = Place(parent, "SongNewUI", position, {860, 200});
    MenuLayout::Art(root, "card")->SetRaycastTarget(true);
    auto* card = root->AddComponent<SongNewUI>();
    engine::Transform* t = root->transform();
    card->_iconOff = MenuSprite("preview_off");
    card->_iconOn = MenuSprite("preview_on");
    engine::Ref<SongNewUI> self(card);
    engine::Image* disc = ArtAt(t, "Disc", "disc", {-330, 0}, {160, 160});
    card->_cd = disc->gameObject()->AddComponent<SongRotationUI>();
    card->_iconStateSong = ArtAt(t, "Preview", "preview_off", {-330, 0}, {80, 80});
    engine::GameObject* previewHit = Place(t, "ButtonReview", {-330, 0}, {170, 170});
    // Alpha 0 draws nothing visible but gives the button an area to hit, so the whole 170 x 170
    // square takes the tap. In Build the disc does that job.
    previewHit->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0});
    MenuLayout::Tappable(previewHit)->onClick.AddListener([self] {
        if (SongNewUI* c = self.Get()) c->OnReview();
    });
    card->_txtName =
        Label(t, "Name", "", {20, 40}, {500, 70}, 46, PopupKit::kTextLight, engine::TextAnchor::MiddleLeft);
    card->_txtName->SetWordWrap(false);
    card->_description = Label(t, "Description", "", {20, -40}, {500, 60}, 34, card->_colorOther,
                               engine::TextAnchor::MiddleLeft, engine::FontStyle::Normal);
    engine::GameObject* play = Place(t, "ButtonPlay", {320, 0}, {220, 150});
    play->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0});
    MenuLayout::Tappable(play)->onClick.AddListener([self] {
        if (SongNewUI* c = self.Get()) c->OnPlay();
    });
    // The three unlock states share the button's centre and are handed over as whole objects. All
    // are still active on return, so the card has to choose which one shows.
    card->_stateUnlocked = ArtAt(play->transform(), "Unlocked", "play", {0, 0}, {140, 140})->gameObject();
    card->_stateUnlockVideo = ArtAt(play->transform(), "UnlockVideo", "video", {0, 0}, {140, 140})->gameObject();
    engine::GameObject* gem = Place(play->transform(), "UnlockGem", {0, 0}, {220, 110});
    MenuLayout::Art(gem, "price");
    ArtAt(gem->transform(), "Gem", "gem", {-62, 4}, {64, 64});
    card->_gemBuyTmp = Label(gem->transform(), "Price", "", {30, 4}, {130, 80}, 46, PopupKit::kTextDark);
    card->_stateUnlockGem = gem;
    return root;
}

void Register() {
    PrefabsFactory* prefabs = PrefabsFactory::Instance();
    // Without the asset this returns silently and both templates stay unset.
    if (!prefabs) return;
    // Only the name and the function are stored; nothing is built until the factory calls it with
    // a parent.
    prefabs->_songInfoUI = {"SongInfoUI", Build};
    // MakeLoadingScreen returns a component, while a builder has to return the object, hence the
    // wrapper.
    prefabs->_loadingPopup = {"LoadingPopup", [](engine::Transform* parent) {
                                  return LoadingScene::MakeLoadingScreen(parent)->gameObject();
                              }};
}

}  // namespace SongCardTemplate
