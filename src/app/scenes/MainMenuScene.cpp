/*
 * Builds the main menu from code and starts songs from it. Build creates the canvas and a scaled
 * layout panel, then helper functions fill in the counters, rhythm rings, tabs, song pages and
 * buttons, wiring the parts to a shared SongManagerUI, ScrollViewController and MainMenuUI.
 * PlaySong is the direct way into a song: it records the choice in GameDataManager and puts a
 * loading screen on the canvas. Two small components run afterwards, one playing a requested song
 * and one hiding the guitarist behind popups.
 */
#include "app/scenes/MainMenuScene.h"

#include "app/scenes/LoadingScene.h"
#include "app/scenes/MenuButtons.h"
#include "app/scenes/PopupTemplates.h"
#include "app/scenes/SceneUi.h"
#include "content/SongsFactory.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "ui/LoadingPopup.h"
#include "app/scenes/MenuLayout.h"
#include "app/scenes/SongCardTemplate.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "gameplay/SkeletonTemplates.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "ui/CharacterUI.h"
#include "ui/GemStatus.h"
#include "ui/LevelStatus.h"
#include "ui/NotificationShopUI.h"
#include "ui/StaminaStatus.h"
#include "ui/menu/ButtonHandler.h"
#include "ui/menu/CircleEffectUI.h"
#include "ui/menu/ContantSong.h"
#include "ui/menu/ContentAlbum.h"
#include "ui/menu/ContentEffectUI.h"
#include "ui/menu/ContentFavorites.h"
#include "ui/menu/ExpBarUI.h"
#include "ui/menu/MainMenuUI.h"
#include "ui/menu/ReviewAudioMainMenu.h"
#include "ui/menu/RhythmCircle.h"
#include "ui/menu/ScrollViewController.h"
#include "ui/menu/SelectedButtonUI.h"
#include "ui/menu/SongManagerUI.h"
#include "ui/menu/SongRotationUI.h"
#include "ui/menu/VerticalScroll.h"
#include "ui/popups/Popup.h"
#include "ui/popups/PopupKit.h"
#include "ui/popups/PrefabsFactory.h"

namespace MainMenuScene {

namespace {

// Plays the song the command line asked for once the menu is up. Lives with the menu.
class MenuStart : public engine::Component {
public:
    void Start() override {
        if (requestedSong().empty()) return;
        // The exchange empties the request before the song is tried, so coming back to the menu
        // does not start it again. A name that cannot be played is used up as well and only
        // logged.
        const std::string name = std::exchange(requestedSong(), std::string());
        if (!PlaySong(name)) engine::Log::Error("no song named \"" + name + "\" in the catalog");
    }
};

// The guitarist is drawn above the menu's canvas, and so above any popup opened on it:
// it steps out while one is open instead of covering the popup's title and tabs.
class CharacterBehindPopups : public engine::Component {
public:
    void LateUpdate() override {
        auto* skeleton = gameObject()->GetComponent<engine::SkeletonAnimation>();
        if (!skeleton) return;
        const bool covered = PopupOpen();
        // Enabled equal to covered is exactly the wrong state: showing while covered, or hidden
        // while clear. SetEnabled is therefore called only on a change. Just the skeleton is
        // switched, not the game object, because this component sits on the same object and must
        // notice when the popup closes.
        if (skeleton->enabled() == covered) skeleton->SetEnabled(!covered);
    }

private:
    // Looks only at the direct children of the main canvas, so a popup has to be parented to the
    // canvas itself to count. Inactive ones are passed over, and with no canvas nothing counts as
    // open.
    static bool PopupOpen() {
        engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
        if (!canvas) return false;
        engine::Transform* root = canvas->transform();
        for (int i = 0; i < root->childCount(); ++i) {
            engine::GameObject* child = root->GetChild(i)->gameObject();
            if (child->activeInHierarchy() && child->GetComponent<Popup>()) return true;
        }
        return false;
    }
};

}  // namespace

namespace {
struct Request {
    std::string song;
};
}  // namespace

// The request is kept in the current World instead of a global variable. The returned reference is
// used both to read the song and to clear it.
std::string& requestedSong() { return engine::CurrentWorld().Get<Request>().song; }

// Starts a song by its catalog name. Everything that can fail is tested before GameDataManager is
// changed, so a false result leaves the current, old and new song as they were. It needs the
// canvas that Build stores and works only while "MainMenu" is the active scene.
bool PlaySong(const std::string& name) {
    SongsFactory* songs = SongsFactory::EnsureLoaded();
    SongConfig* song = songs ? songs->GetSongByName(name) : nullptr;
    engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
    if (!song || !canvas || engine::SceneManager::ActiveSceneName() != "MainMenu") return false;
    SongInfoPtr entry = UserDataHelper::UserData().GetSongInfo(song->ID());
    // A song the player has no record of still gets an entry, already unlocked. It is made for
    // this run and is not added to the user data here.
    if (!entry) entry = std::make_shared<SongInfo>(song->ID(), song->SongName(), 0, 0, SongState::Unlock, false);
    GameDataManager::SongInfoCurrent() = entry;
    // The old name must be saved before the next line overwrites it: with "A" as NewSong, playing
    // "B" leaves "A" in OldSong and "B" in NewSong.
    GameDataManager::OldSong() = GameDataManager::NewSong();
    GameDataManager::NewSong() = song->SongName();
    LoadingPopup* popup = LoadingScene::MakeLoadingScreen(canvas->transform());
    popup->Construct(song, entry);
    return true;
}

namespace {

using MenuLayout::ArtAt;
using MenuLayout::Label;
using MenuLayout::Place;

constexpr engine::Vector2 kLayout{1080, 1920};
// The list fills the space between the tabs and the bottom buttons.
constexpr float kListTop = 180, kListBottom = -740;

// The caption is centred 96 below the middle of a 150-unit button and is 44 high, so its top edge
// at -74 meets the button's lower edge at -75. No action is attached here; the caller adds a
// listener to the returned button.
engine::Button* RoundButton(engine::Transform* parent, const std::string& name, const std::string& icon,
                            const std::string& caption, engine::Vector2 position) {
    engine::GameObject* go = Place(parent, name, position, {150, 150});
    MenuLayout::Art(go, "round");
    ArtAt(go->transform(), "Icon", icon, {0, 8}, {96, 96});
    Label(go->transform(), "Caption", caption, {0, -96}, {220, 44}, 30, PopupKit::kTextLight);
    return MenuLayout::Tappable(go);
}

void Status(engine::Transform* layout) {
    engine::Text* level = PopupKit::MakeCounter(layout, "LevelStatus", "level", {-360, 880});
    level->gameObject()->AddComponent<LevelStatus>();
    engine::GameObject* bar = Place(layout, "ExpBar", {-360, 800}, {260, 26});
    MenuLayout::Art(bar, "bar_back");
    // The fill has the same size as its back and is cut off from the left by its fill amount, so
    // ExpBarUI can show progress without resizing it.
    engine::Image* fill = ArtAt(bar->transform(), "Fill", "bar_fill", {0, 0}, {260, 26});
    fill->SetType(engine::ImageType::Filled);
    fill->SetFillMethod(engine::FillMethod::Horizontal);
    fill->SetFillOrigin(engine::FillOrigin::Left);
    bar->AddComponent<ExpBarUI>()->_fill = fill;
    PopupKit::MakeCounter(layout, "GemStatus", "gem", {0, 880})->gameObject()->AddComponent<GemStatus>();
    PopupKit::MakeCounter(layout, "StaminaStatus", "stamina", {360, 880})->gameObject()->AddComponent<StaminaStatus>();
}

// The now-playing disc with its rhythm rings and the previewed song's name.
void NowPlaying(engine::Transform* layout, SongManagerUI* manager) {
    engine::GameObject* stage = Place(layout, "NowPlaying", {0, 600}, {440, 440});
    auto* rhythm = stage->AddComponent<RhythmCircle>();
    // Makes one ring, centred on the stage, and returns its effect for RhythmCircle to hold. The
    // smaller the ring, the larger its scale and alpha limits: 1.12 and 0.8 for the big one, 1.2
    // and 1 for the small one.
    auto ring = [&](const char* name, const char* art, float size, float scaleMax, float alpha) {
        engine::Image* image = ArtAt(stage->transform(), name, art, {0, 0}, {size, size});
        image->SetColor({1, 1, 1, 0.35f});
        auto* circle = image->gameObject()->AddComponent<CircleEffectUI>();
        circle->_scaleMax = scaleMax;
        circle->_alpha = alpha;
        return circle;
    };
    rhythm->_bigCircle = ring("BigCircle", "ring_big", 400, 1.12f, 0.8f);
    rhythm->_normalCirle = ring("NormalCircle", "ring_normal", 320, 1.15f, 0.9f);
    rhythm->_smallCircle = ring("SmallCircle", "ring_small", 240, 1.2f, 1.f);
    // The label starts empty and is handed to the manager. The big ring ends at 600 - 200 = 400
    // and the label's top is at 355 + 40 = 395, so the name sits just below it.
    manager->_nameSong = Label(layout, "NameSong", "", {0, 355}, {900, 80}, 56, PopupKit::kGold);
    manager->_nameSong->SetWordWrap(false);
}

// The guitarist in the middle of the rhythm rings, wearing the guitar in use. Drawn above
// the menu's canvas, so it stands in front of the rings.
void Character(engine::Scene& scene) {
    engine::GameObject* go = scene.CreateGameObject("CharacterUI");
    go->transform()->SetPosition({0, 2.2f, 0});
    go->transform()->SetLocalScale({0.62f, 0.62f, 1});
    engine::SkeletonAnimation* skeleton = SkeletonTemplates::AddSkeleton(go, "Player");
    // Without the skeleton the menu goes on with no guitarist, and the two components below are
    // not added.
    if (!skeleton) return;
    skeleton->SetSortingOrder(10);
    go->AddComponent<CharacterUI>();
    go->AddComponent<CharacterBehindPopups>();
}

// Makes one scrolling page. It is anchored along the top edge of the viewport with its pivot at
// the top, so it takes the viewport's width and grows downwards. Its height starts at 0 and comes
// from the ContentSizeFitter, which follows what the layout group needs for its children.
ContentEffectUI* Page(engine::Transform* viewport, const std::string& name) {
    engine::GameObject* go = engine::CreateUIObject(name, viewport);
    auto* rect = go->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    auto* layout = go->AddComponent<engine::VerticalLayoutGroup>();
    layout->padding = {0, 0, 24, 24};
    layout->spacing = 24;
    layout->childAlignment = engine::TextAnchor::UpperCenter;
    layout->childForceExpandWidth = false;
    go->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* effect = go->AddComponent<ContentEffectUI>();
    effect->_targetMove = {0, 0};
    // The resting place of a page that is not shown. At 1500 it is clear of the 1040-unit list
    // view, whose mask cuts it off.
    effect->_defaultBack = {1500, 0};
    return effect;
}

void Tabs(engine::Transform* layout) {
    engine::GameObject* marker = Place(layout, "Selected", {-340, 250}, {320, 110});
    MenuLayout::Art(marker, "tab_selected");
    marker->AddComponent<SelectedButtonUI>();
    const std::pair<const char*, ButtonType> tabs[] = {
        {"SONGS", ButtonType::PlayList}, {"FAVORITES", ButtonType::Favorites}, {"MORE", ButtonType::More}};
    // Three tabs at -340, 0 and 340, each 320 wide, leave gaps of 20. The marker above has the
    // same size and starts at -340, on SONGS, which matches the page SongList leaves in view.
    float x = -340;
    for (const auto& [caption, type] : tabs) {
        engine::GameObject* go = Place(layout, std::string("Tab") + caption, {x, 250}, {320, 110});
        MenuLayout::Art(go, "tab");
        go->GetComponent<engine::Image>()->SetColor({1, 1, 1, 0.6f});
        Label(go->transform(), "Caption", caption, {0, 2}, {300, 90}, 40, PopupKit::kTextLight);
        auto* handler = go->AddComponent<ButtonHandler>();
        handler->_type = type;
        // The listener keeps a Ref instead of the raw pointer and asks it at each tap, so a tap
        // after the handler is gone does nothing.
        engine::Ref<ButtonHandler> ref(handler);
        MenuLayout::Tappable(go)->onClick.AddListener([ref] {
            if (ButtonHandler* h = ref.Get()) h->OnClick();
        });
        x += 340;
    }
}

// Puts three pages into one masked view and hands them to the controller, along with the
// ScrollRect, and to the manager. No page is made the ScrollRect's content here.
void SongList(engine::Transform* layout, SongManagerUI* manager, ScrollViewController* controller) {
    const float height = kListTop - kListBottom;
    // Place takes the middle of the box: (180 - 740) / 2 = -280 with a height of 920 covers
    // exactly 180 down to -740.
    engine::GameObject* view = Place(layout, "ScrollView", {0, (kListTop + kListBottom) / 2}, {1040, height});
    view->AddComponent<engine::RectMask2D>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->scrollSensitivity = 120;
    controller->_scrollRect = scroll;

    ContentEffectUI* songs = Page(view->transform(), "ContantSong");
    auto* songPage = songs->gameObject()->AddComponent<ContantSong>();
    auto* vertical = songs->gameObject()->AddComponent<VerticalScroll>();
    // These must agree with the layout group set up in Page, which also uses 24 for spacing and
    // top padding. Card n then starts at 24 + n * (kHeight + 24) in both.
    vertical->_heightObject = SongCardTemplate::kHeight;
    vertical->_space = 24;
    vertical->_top = 24;
    songPage->_verticalScroll = vertical;
    manager->_songs = songPage;

    ContentEffectUI* favorites = Page(view->transform(), "ContentFavorites");
    manager->_favorites = favorites->gameObject()->AddComponent<ContentFavorites>();

    ContentEffectUI* more = Page(view->transform(), "ContentAlbum");
    manager->_albums = more->gameObject()->AddComponent<ContentAlbum>();
    Label(more->transform(), "ComingSoon", "More songs are on their way", {0, 0}, {900, 200}, 44, PopupKit::kTextLight)
        ->gameObject()
        ->AddComponent<engine::LayoutElement>()
        ->preferredHeight = 300;

    controller->_contentPlayList = songs;
    controller->_contentFavorites = favorites;
    controller->_contentMore = more;
    // Parks the two other pages at the same offset as _defaultBack in Page, so the menu opens on
    // the song page. Change the two values together.
    favorites->RectTransform()->SetAnchoredPosition({1500, 0});
    more->RectTransform()->SetAnchoredPosition({1500, 0});
}

// The round buttons in the top corners; settings, shop and the daily gift are the bar
// along the bottom (MenuButtons).
void CornerButtons(engine::Transform* layout, MainMenuUI* menu) {
    engine::Ref<MainMenuUI> ref(menu);
    // Ties a button to a MainMenuUI method. The inner lambda copies the Ref and the method
    // pointer, because it outlives this function, and checks the Ref at each click.
    auto bind = [ref](engine::Button* button, void (MainMenuUI::*handler)()) {
        button->onClick.AddListener([ref, handler] {
            if (MainMenuUI* m = ref.Get()) (m->*handler)();
        });
    };
    bind(RoundButton(layout, "ButtonReward", "icon_freegems", "FREE GEMS", {-430, 690}), &MainMenuUI::OnRewardPopup);
    bind(RoundButton(layout, "ButtonLevelUp", "icon_levelup", "LEVEL", {-430, 500}), &MainMenuUI::OnLevelUpPopup);
    bind(RoundButton(layout, "ButtonAchievement", "icon_trophy", "AWARDS", {430, 690}),
         &MainMenuUI::OnAchievementPopup);
}

}  // namespace

// Order matters here: the camera comes before the canvas that uses it, the canvas before
// everything placed on it, and the manager and controller before the helpers that fill in their
// fields.
void Build(engine::Scene& scene) {
    auto* cameraObj = scene.CreateGameObject("Main Camera");
    cameraObj->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObj->AddComponent<engine::Camera>();
    camera->SetBackgroundColor(engine::Color{0.07f, 0.02f, 0.16f, 1});
    PopupTemplates::Register();
    SongsFactory::EnsureLoaded();
    engine::Canvas* canvas = SceneUi::MakeCanvas("MainMenuCanvas", camera, 0);
    engine::Transform* root = canvas->transform();
    auto* menu = canvas->gameObject()->AddComponent<MainMenuUI>();
    // PlaySong and CharacterBehindPopups find the canvas through this entry, so it has to name the
    // canvas of the menu being built.
    GameDataManager::MainCanvas() = canvas;
    engine::Image* backdrop = SceneUi::Panel("Background", root, engine::Color::white());
    // The backdrop covers the whole canvas and is only a picture, so it is kept from catching
    // taps.
    backdrop->SetRaycastTarget(false);
    if (auto art = engine::Sprite::Load("art/ui/menu/background.svg")) {
        backdrop->SetSprite(art);
    } else {
        // Without the art the panel would stay plain white, so it gets a dark flat colour instead.
        backdrop->SetColor({0.1f, 0.03f, 0.22f, 1});
    }

    // Everything below is laid out in 1080 x 1920 units, as the popups are.
    engine::GameObject* layoutGo = Place(root, "MainPanel", {0, 0}, kLayout);
    const float scale = PopupKit::LayoutScale(root);
    layoutGo->transform()->SetLocalScale({scale, scale, 1});
    // The group covers what is under MainPanel. The backdrop and whatever MenuButtons adds are
    // children of the canvas root and lie outside it.
    menu->_canvasGroup = layoutGo->AddComponent<engine::CanvasGroup>();
    engine::Transform* layout = layoutGo->transform();

    engine::GameObject* managers = engine::CreateUIObject("SongManager", layout);
    auto* manager = managers->AddComponent<SongManagerUI>();
    auto* controller = managers->AddComponent<ScrollViewController>();
    managers->AddComponent<ReviewAudioMainMenu>();

    Status(layout);
    NowPlaying(layout, manager);
    CornerButtons(layout, menu);
    Tabs(layout);
    SongList(layout, manager, controller);
    // This gets the canvas root, not the layout, so the scale set on MainPanel does not reach
    // these buttons.
    MenuButtons::Build(root);
    Character(scene);
    // The request is handled in this component's Start and not here, since PlaySong refuses to run
    // until "MainMenu" is the active scene.
    scene.CreateGameObject("MenuStart")->AddComponent<MenuStart>();
}

// The name must stay the same as the one PlaySong compares with the active scene.
void Register() { engine::SceneManager::RegisterScene("MainMenu", Build); }

}  // namespace MainMenuScene
