/*
 * Builds the in-game popups as object trees in code and hands every popup template, the menu's
 * included, to the world's PrefabsFactory. Register is the way in: it finds or creates the
 * factory, then stores in each of its fields a Prefab made from a name and a builder function. A
 * builder makes a root, adds the popup component, lays out widgets inside a content panel and
 * writes the ones the component needs into its fields. Control comes back through button
 * listeners, which hold the popup by engine::Ref and call one of its member functions.
 */
#include "app/scenes/PopupTemplates.h"

#include "app/scenes/MenuPopupTemplates.h"

#include <cmath>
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
#include "ui/popups/ResultStatsUI.h"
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
    // Positions below are measured from the centre of this 860 by 560 panel. The message box is
    // centred at y 70 and 250 high, so it ends at -55, above the button centred at -170.
    GameObject* content = PopupKit::MakeContent(root, {860, 560}, "panel_notification");
    popup->_noticationTmp =
        PopupKit::MakeLabel(content->transform(), "Message", "", {0, 70}, {720, 250}, 68, PopupKit::kTextLight);
    engine::Button* ok = PopupKit::MakeButton(content->transform(), "ButtonOk", "OK", {0, -170});
    // The listener lives in the button and can be called later than this function, so it holds a
    // Ref and asks for the popup at each click. A popup that is gone by then gives null and the
    // click does nothing.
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
    // The three buttons get a parent of their own so that the popup can handle them as one through
    // _buttons, apart from the title. The parent has the panel's size, and the y values in the
    // table below count from its centre.
    GameObject* buttons = engine::CreateUIObject("Buttons", content->transform());
    buttons->GetComponent<engine::RectTransform>()->SetSizeDelta({920, 1100});
    popup->_buttons = buttons;
    engine::Ref<PausePopup> self(popup);
    // One row per button. The act member is a pointer to a PausePopup method without arguments, so
    // a new choice needs just a row here and a method of that shape.
    struct Choice {
        const char* name;
        const char* label;
        float y;
        PopupKit::ButtonStyle style;
        void (PausePopup::*act)();
    };
    // Rows are 200 apart and the buttons 150 high, which leaves gaps of 50: RESUME covers 45 to
    // 195 and RESTART covers -155 to -5.
    for (const Choice& c :
         {Choice{"ButtonResume", "RESUME", 120, PopupKit::ButtonStyle::Gold, &PausePopup::OnResume},
          Choice{"ButtonRestart", "RESTART", -80, PopupKit::ButtonStyle::Cyan, &PausePopup::OnRestart},
          Choice{"ButtonHome", "HOME", -280, PopupKit::ButtonStyle::Cyan, &PausePopup::OnHome}}) {
        engine::Button* b = PopupKit::MakeButton(buttons->transform(), c.name, c.label, {0, c.y}, c.style, {480, 150});
        // The method pointer is copied into the listener. Capturing c by reference would leave it
        // dangling, as the table exists only while the loop runs.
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
    // The dim image sits on the root itself and keeps its raycast setting, unlike the ring below,
    // since this layer is the one meant to catch the taps.
    auto* dim = root->AddComponent<engine::Image>();
    dim->SetSprite(engine::Sprite::White());
    dim->SetColor({0, 0, 0, 0.45f});
    GameObject* ring = engine::CreateUIObject("Spinner", root->transform());
    auto* rect = ring->GetComponent<engine::RectTransform>();
    // The ring hangs directly from the root with no content panel between, so the layout scale is
    // applied to its size by hand. At a scale of 0.5 it would be 120 across.
    const float size = 240 * PopupKit::LayoutScale(parent);
    rect->SetSizeDelta({size, size});
    auto* image = ring->AddComponent<engine::Image>();
    // The tint is set only when the art fails to load, so a loaded spinner keeps its own colours
    // and a missing one still shows as a cyan shape.
    if (auto art = engine::Sprite::Load("art/ui/spinner.svg")) {
        image->SetSprite(art);
    } else {
        image->SetColor(PopupKit::kCyan);
    }
    image->SetRaycastTarget(false);
    ring->AddComponent<SpinUI>();
    return root;
}

// An image of `size` at `position` from the centre of `parent`, taking no touches.
engine::Image* MakeCentredImage(Transform* parent, const std::string& name, engine::Vector2 position,
                                engine::Vector2 size) {
    // Both anchors are put at the parent's middle, so the size is absolute and the position is an
    // offset from the centre, whatever size the parent has. MakeArt and MakePlate both rely on
    // this.
    GameObject* go = engine::CreateUIObject(name, parent);
    auto* rect = go->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    auto* image = go->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    return image;
}

// An image of the art file `art` (under assets/art/ui, without ".svg") centred at
// `position` from the centre of `parent`; a flat `fallback` plate without the art.
engine::Image* MakeArt(Transform* parent, const std::string& name, const std::string& art, engine::Vector2 position,
                       engine::Vector2 size, engine::Color fallback = PopupKit::kGold) {
    engine::Image* image = MakeCentredImage(parent, name, position, size);
    // The name is completed here: "gem" becomes "art/ui/gem.svg". The fallback colour is ignored
    // when the sprite loads, so a caller who wants tinted art must set the colour on the returned
    // image, as the revive ring does.
    if (auto sprite = engine::Sprite::Load("art/ui/" + art + ".svg")) {
        image->SetSprite(sprite);
    } else {
        image->SetColor(fallback);
    }
    return image;
}

// A flat plate of `color`: rules, bars and marks.
engine::Image* MakePlate(Transform* parent, const std::string& name, engine::Vector2 position, engine::Vector2 size,
                         engine::Color color) {
    engine::Image* image = MakeCentredImage(parent, name, position, size);
    // The colour tints a plain white sprite, so the plate shows exactly the colour passed in,
    // alpha included.
    image->SetSprite(engine::Sprite::White());
    image->SetColor(color);
    return image;
}

// Connects a click to a popup method through a Ref, so a click after the popup is destroyed is
// ignored. P is deduced from both arguments and the two must agree: a handler that P merely
// inherits has the base class in its pointer type, and the call would not compile without naming P
// or casting.
template <class P>
void Bind(engine::Button* button, P* popup, void (P::*handler)()) {
    button->onClick.AddListener([self = engine::Ref<P>(popup), handler] {
        if (P* p = self.Get()) (p->*handler)();
    });
}

// The run's figures under the next-song card: accuracy, the song's best and the longest
// Perfect streak; the judgement counts; the timing histogram, early left and late right of
// a centre line, with the mean marked under it. `c` is the popup's content and `dy` the
// content's drop, so positions read as on the screen.
ResultStatsUI* BuildResultStats(Transform* c, float dy) {
    GameObject* go = engine::CreateUIObject("ResultStats", c);
    auto* rect = go->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetSizeDelta({900, 250});
    // With the drop of 110 passed by the complete popup this is -685 in the panel. The box is 250
    // high and so ends at -810, which is 40 above the lower edge of a panel 1700 high.
    rect->SetAnchoredPosition({0, -795 + dy});
    auto* stats = go->AddComponent<ResultStatsUI>();
    Transform* t = go->transform();
    const engine::Color caption{0.72f, 0.66f, 0.86f, 1.f};
    const engine::Color perfect{1, 0.85f, 0.2f, 1}, great{0.4f, 1, 0.5f, 1}, cool{0.5f, 0.8f, 1, 1},
        miss{0.6f, 0.62f, 0.72f, 1};
    MakePlate(t, "Rule", {0, 122}, {820, 3}, PopupKit::kCyan.WithAlpha(0.35f));
    // The field member is a pointer to one of the Text references in ResultStatsUI, which lets the
    // loop create each label and store it in the right place from the same row.
    struct Headline {
        const char* name;
        const char* caption;
        float x;
        engine::Color color;
        engine::Ref<engine::Text> ResultStatsUI::*field;
    };
    // Columns are 300 apart and 280 wide, so neighbours keep a gap of 20. The captions are fixed,
    // while the value labels start empty.
    for (const Headline& h : {Headline{"Accuracy", "ACCURACY", -300, PopupKit::kGold, &ResultStatsUI::_txtAccuracy},
                              Headline{"BestAccuracy", "BEST", 0, PopupKit::kCyan, &ResultStatsUI::_txtBestAccuracy},
                              Headline{"Streak", "STREAK", 300, PopupKit::kHot, &ResultStatsUI::_txtStreak}}) {
        PopupKit::MakeLabel(t, std::string(h.name) + "Caption", h.caption, {h.x, 97}, {280, 34}, 26, caption);
        stats->*h.field = PopupKit::MakeLabel(t, h.name, "", {h.x, 60}, {280, 50}, 44, h.color);
    }
    struct Count {
        const char* name;
        const char* caption;
        engine::Color color;
        engine::Ref<engine::Text> ResultStatsUI::*field;
    };
    // Rows step down by 38 from here, giving 5, -33, -71 and -109 for Perfect, Great, Cool and
    // Miss.
    float y = 5;
    for (const Count& k : {Count{"Perfect", "PERFECT", perfect, &ResultStatsUI::_txtPerfect},
                           Count{"Great", "GREAT", great, &ResultStatsUI::_txtGreat},
                           Count{"Cool", "COOL", cool, &ResultStatsUI::_txtCool},
                           Count{"Miss", "MISS", miss, &ResultStatsUI::_txtMiss}}) {
        PopupKit::MakeLabel(t, std::string(k.name) + "Caption", k.caption, {-330, y}, {200, 36}, 28, k.color)
            ->SetAlignment(engine::TextAnchor::MiddleLeft);
        // The value is right-aligned in a box from -230 to -110, so digits line up by their last
        // place. The histogram begins at -70, which leaves 40 between them.
        engine::Text* value = PopupKit::MakeLabel(t, k.name, "", {-170, y}, {120, 36}, 28, PopupKit::kTextLight);
        value->SetAlignment(engine::TextAnchor::MiddleRight);
        stats->*k.field = value;
        y -= 38;
    }
    // The histogram is centred at x 180 and 500 wide, so it spans -70 to 430 inside a box that
    // ends at 450. Bars stand on y -78 and a full one is 78 high, so its top reaches 0.
    constexpr float kCentreX = 180, kWidth = 500, kBaseY = -78, kMaxHeight = 78;
    GameObject* histogram = engine::CreateUIObject("Histogram", t);
    auto* hr = histogram->GetComponent<engine::RectTransform>();
    hr->SetAnchorMin({0.5f, 0.5f});
    hr->SetAnchorMax({0.5f, 0.5f});
    hr->SetSizeDelta({kWidth, kMaxHeight});
    hr->SetAnchoredPosition({kCentreX, 0});
    Transform* h = histogram->transform();
    // The component receives the same width and height that place the bars here. Take them from
    // the constants, or the bars and the mean marker could be scaled differently from the axis
    // drawn below.
    stats->_histogramWidth = kWidth;
    stats->_barMaxHeight = kMaxHeight;
    // The bins share the full width equally, and each bar is made 8 narrower than its bin to leave
    // a gap between neighbours.
    const float binWidth = kWidth / ResultStatsUI::kBinCount;
    for (int i = 0; i < ResultStatsUI::kBinCount; ++i) {
        // Bins are numbered from the left, and the middle one stands for zero, so lower bins get
        // negative times and fall on the early side. With an odd integer count such as 5, the
        // halved count is 2: bin 2 is at 0 ms and at x 2.5 * 100 - 250 = 0, right on the centre
        // line. An even count would put the zero bin half a bin to the right of it.
        const float centreMs = (static_cast<float>(i) - ResultStatsUI::kBinCount / 2) * ResultStatsUI::kBinWidthMs;
        const float away = std::abs(centreMs);
        // The bar is coloured by the distance of its bin's centre from zero, on both sides alike
        // and with the limits included: a centre at -45 ms is still perfect, one at -60 ms is
        // great and one at 100 ms is cool. A bin that straddles a limit gets a single colour. The
        // bar starts 3 high, so an empty bin still shows as a thin line.
        engine::Image* bar =
            MakePlate(h, "Bin" + std::to_string(i), {(static_cast<float>(i) + 0.5f) * binWidth - kWidth / 2, kBaseY},
                      {binWidth - 8, 3},
                      away <= 45   ? perfect
                      : away <= 90 ? great
                                   : cool);
        auto* br = bar->gameObject()->GetComponent<engine::RectTransform>();
        // The pivot moves to the bottom edge so that a change of height grows the bar upward from
        // the base line. With a centred pivot it would grow down through the axis as well.
        br->SetPivot({0.5f, 0.f});
        // Bars are added in bin order, so the index in _bars is the bin number.
        stats->_bars.emplace_back(br);
    }
    MakePlate(h, "Axis", {0, kBaseY - 2}, {kWidth, 3}, PopupKit::kTextLight.WithAlpha(0.5f));
    // The line is centred at -78 + 39 + 4 = -35 and is 98 high, so it runs from -84 to 14 and
    // sticks out past both the axis and the tallest bar.
    MakePlate(h, "CentreLine", {0, kBaseY + kMaxHeight / 2 + 4}, {3, kMaxHeight + 20},
              PopupKit::kTextLight.WithAlpha(0.85f));
    // The marker starts under the centre line, at zero. It spans -105 to -83, below the axis, so
    // it does not cover the bars.
    engine::Image* marker = MakePlate(h, "MeanMarker", {0, kBaseY - 16}, {8, 22}, PopupKit::kHot);
    stats->_meanMarker = marker->gameObject()->GetComponent<engine::RectTransform>();
    PopupKit::MakeLabel(h, "Early", "EARLY", {-kWidth / 2 + 50, kBaseY - 32}, {100, 30}, 22, caption)
        ->SetAlignment(engine::TextAnchor::MiddleLeft);
    PopupKit::MakeLabel(h, "Late", "LATE", {kWidth / 2 - 50, kBaseY - 32}, {100, 30}, 22, caption)
        ->SetAlignment(engine::TextAnchor::MiddleRight);
    // The mean shares a line with EARLY and LATE. It spans -145 to 145 and they begin 150 from the
    // centre, so there are only 5 units to spare on each side; wrapping is turned off to keep the
    // text on that one line.
    stats->_txtMean = PopupKit::MakeLabel(h, "Mean", "", {0, kBaseY - 32}, {290, 30}, 22, PopupKit::kHot);
    stats->_txtMean->SetWordWrap(false);
    return stats;
}

// The level's end: song name, three stars over their slots, the score, the best score,
// the gem and experience rewards with their shop buttons, the x2 offer, home, favourite
// and replay, the next-song card, and the run's figures. The panel reaches lower than the
// others to hold the figures; everything above them stands where it would on a panel of
// the usual size.
GameObject* BuildCompletePopup(Transform* parent) {
    GameObject* root = PopupKit::MakeRoot("CompletePopup", parent);
    auto* popup = root->AddComponent<CompletePopup>();
    // How far the taller panel is lowered. The panel moves down by this much and its children are
    // lifted by the same amount, so the two must change together.
    constexpr float kDrop = 110;
    GameObject* content = PopupKit::MakeContent(root, {960, 1700}, "panel_result");
    // The panel's own offset is multiplied by the layout scale, while the children add back the
    // plain 110. The two cancel when the children are drawn at that scale: at 0.5 the panel drops
    // 55 and a lift of 110 also comes to 55.
    content->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        {0, -kDrop * PopupKit::LayoutScale(root->transform())});
    Transform* c = content->transform();
    // Takes a position as if the panel were not lowered and returns it in panel coordinates: at(0,
    // 610) gives y 720. Anything placed directly in the panel must go through this or add kDrop
    // itself.
    const auto at = [](float x, float y) { return engine::Vector2{x, y + kDrop}; };
    popup->_tmpNameSong = PopupKit::MakeTitle(c, "", at(0, 610));
    // Stars go left to right at x -230, 0 and 230, the middle one larger and 40 higher. Each slot
    // is created before its star so that the star lies over it, and _listStar keeps the same
    // left-to-right order.
    for (int i = 0; i < 3; ++i) {
        const engine::Vector2 star = at((i - 1) * 230.f, i == 1 ? 420.f : 380.f);
        const float size = i == 1 ? 230.f : 190.f;
        MakeArt(c, "StarSlot" + std::to_string(i), "star_slot", star, {size, size}, {0.1f, 0.03f, 0.2f, 0.8f});
        popup->_listStar.push_back(MakeArt(c, "Star" + std::to_string(i), "star", star, {size, size}));
    }
    popup->_tmpScore = PopupKit::MakeLabel(c, "Score", "0", at(0, 200), {800, 150}, 120, PopupKit::kTextLight);
    popup->_tmpBestScore = PopupKit::MakeLabel(c, "BestScore", "", at(0, 90), {800, 80}, 54, PopupKit::kCyan);
    MakeArt(c, "GemIcon", "gem", at(-300, -30), {80, 80}, PopupKit::kCyan);
    popup->_tmpGemReward =
        PopupKit::MakeLabel(c, "GemReward", "+0", at(-170, -30), {200, 80}, 56, PopupKit::kTextLight);
    MakeArt(c, "ExpIcon", "level", at(120, -30), {80, 80}, PopupKit::kHot);
    popup->_tmpExpReward = PopupKit::MakeLabel(c, "ExpReward", "+0", at(250, -30), {200, 80}, 56, PopupKit::kTextLight);
    Bind(PopupKit::MakeButton(c, "ButtonAddGem", "+", at(-40, -30), PopupKit::ButtonStyle::Cyan, {80, 80}), popup,
         &CompletePopup::OnAddGem);
    Bind(PopupKit::MakeButton(c, "ButtonAddStamina", "+", at(376, -30), PopupKit::ButtonStyle::Cyan, {80, 80}), popup,
         &CompletePopup::OnAddStamina);
    // This button is kept in a variable because it is needed three times: as the parent of the
    // video icon, for the listener and for the object stored in _btnRewardX2.
    engine::Button* x2 =
        PopupKit::MakeButton(c, "ButtonRewardX2", "x2 REWARD", at(0, -180), PopupKit::ButtonStyle::Gold, {580, 130});
    // Clear of the label's first letter and of the button's rounded end.
    MakeArt(x2->transform(), "Video", "icon_video", {-228, 0}, {70, 70}, PopupKit::kTextDark);
    Bind(x2, popup, &CompletePopup::OnX2Reward);
    popup->_btnRewardX2 = x2->gameObject();
    engine::Button* home =
        PopupKit::MakeButton(c, "ButtonHome", "HOME", at(-250, -360), PopupKit::ButtonStyle::Cyan, {300, 130});
    Bind(home, popup, &CompletePopup::OnHome);
    popup->_homeBtn = home->gameObject();
    // The label is empty because the heart takes its place. The button is 150 wide between two of
    // 300 centred at -250 and 250, which leaves a gap of 25 on either side.
    engine::Button* fav =
        PopupKit::MakeButton(c, "ButtonFavorites", "", at(0, -360), PopupKit::ButtonStyle::Cyan, {150, 130});
    popup->_favoritesIcon = MakeArt(fav->transform(), "Heart", "heart", {0, 0}, {80, 80}, PopupKit::kHot);
    Bind(fav, popup, &CompletePopup::OnFavorites);
    popup->_favoritesBtn = fav->gameObject();
    engine::Button* replay =
        PopupKit::MakeButton(c, "ButtonReplay", "REPLAY", at(250, -360), PopupKit::ButtonStyle::Gold, {300, 130});
    Bind(replay, popup, &CompletePopup::OnReplay);
    popup->_restartBtn = replay->gameObject();
    popup->_songNew = SongCardTemplate::BuildNextSong(c, at(0, -560));
    // The figures are given the drop as a number, since BuildResultStats cannot use the local
    // lambda.
    popup->_resultStats = BuildResultStats(c, kDrop);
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
    // The gold tint is applied whether or not the art loads, unlike in MakeArt, so the ring art is
    // coloured too.
    image->SetColor(PopupKit::kGold);
    image->SetRaycastTarget(false);
    // Both tweens start while the object is being built and run for 0.4 seconds, growing it from
    // 260 to 416 units across if it begins at scale 1. Keep the durations equal, because the end
    // of the fade destroys the object and would cut a longer growth short.
    engine::Tweens::Scale(go->transform(), engine::Vector3{1.6f, 1.6f, 1}, 0.4f).SetEase(engine::Ease::OutQuad);
    // The object removes itself when the fade ends. The Ref covers the case where something else,
    // such as the parent going away, has destroyed it before that.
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
    // Ring and digits share this group, so the popup can move or scale the countdown as a whole
    // through _cooldownObj.
    GameObject* group = engine::CreateUIObject("Cooldown", c);
    group->GetComponent<engine::RectTransform>()->SetSizeDelta({420, 420});
    group->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 90});
    // The colour set afterwards replaces whatever MakeArt left, so this ring is a faint white
    // track. It has the same size and place as the fill above it and shows wherever the fill has
    // drained.
    MakeArt(group->transform(), "RingBack", "ring", {0, 0}, {400, 400}, PopupKit::kCyan)->SetColor({1, 1, 1, 0.15f});
    engine::Image* fill = MakeArt(group->transform(), "Fill", "ring", {0, 0}, {400, 400}, PopupKit::kCyan);
    // The image is drawn as a circular sweep that starts at the top, so changing its fill amount
    // shortens the ring like a clock hand instead of scaling it.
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

// Registers the builder under the name if the name is new, then points the field at the registered
// prefab. The name is the key: two fields given the same one would share the first builder, and a
// later call with another builder has no effect.
void Add(engine::Prefab& field, const char* name, GameObject* (*build)(Transform*)) {
    if (!engine::PrefabRegistry::Has(name)) engine::PrefabRegistry::Register(name, build);
    // The field is set even when the name was known already, so a repeated Register still fills a
    // factory whose fields are empty.
    field = engine::PrefabRegistry::Get(name);
}

// The app's popup template asset, kept for the world's run.
struct FactoryAsset {
    // Null until the first Register in this world. Later calls keep the same factory and only
    // refresh its fields.
    std::unique_ptr<PrefabsFactory> factory;
};

}  // namespace

// May be called more than once in a world: the factory is created only once and Add skips names it
// has seen, but Init and the filling of the fields run each time. The art flag is passed on to
// MenuPopupTemplates::Assets and affects nothing else here.
void Register(bool art) {
    auto& asset = engine::CurrentWorld().Get<FactoryAsset>().factory;
    if (!asset) asset = std::make_unique<PrefabsFactory>();
    asset->Init();
    Add(asset->_noticationPopup, "NoticationPopup", BuildNoticationPopup);
    Add(asset->_pausePopup, "PausePopup", BuildPausePopup);
    Add(asset->_loadingAnimAds, "LoadingAnimAds", BuildLoadingAnimAds);
    MenuPopupTemplates::Assets(art);
    Add(asset->_shopPopup, "ShopPopup", MenuPopupTemplates::BuildShopPopup);
    Add(asset->_ghitarItem, "GhitarItem", MenuPopupTemplates::BuildGhitarItem);
    Add(asset->_fxPickItem, "FxPickItem", MenuPopupTemplates::BuildFxPickItem);
    Add(asset->_settingPopup, "SettingPopup", MenuPopupTemplates::BuildSettingPopup);
    Add(asset->_calibrationPopup, "CalibrationPopup", MenuPopupTemplates::BuildCalibrationPopup);
    Add(asset->_controlsPopup, "ControlsPopup", MenuPopupTemplates::BuildControlsPopup);
    Add(asset->_rewardPopup, "RewardPopup", MenuPopupTemplates::BuildRewardPopup);
    // The registered name need not match the field or the builder: here it is "GiftDailyPopup" for
    // _giftPopup, and below "AchievementPopup" for _archivementPopup. Code that looks prefabs up
    // by name must use the string.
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
