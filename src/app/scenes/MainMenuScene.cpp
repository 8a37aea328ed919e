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

namespace MainMenuScene {

namespace {

// Plays the song the command line asked for once the menu is up. Lives with the menu.
class MenuStart : public engine::Component {
public:
    void Start() override {
        if (requestedSong().empty()) return;
        const std::string name = std::exchange(requestedSong(), std::string());
        if (!PlaySong(name)) engine::Log::Error("no song named \"" + name + "\" in the catalog");
    }
};

}  // namespace

namespace {
struct Request {
    std::string song;
};
}  // namespace

std::string& requestedSong() { return engine::CurrentWorld().Get<Request>().song; }

bool PlaySong(const std::string& name) {
    SongsFactory* songs = SongsFactory::EnsureLoaded();
    SongConfig* song = songs ? songs->GetSongByName(name) : nullptr;
    engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
    if (!song || !canvas || engine::SceneManager::ActiveSceneName() != "MainMenu") return false;
    SongInfoPtr entry = UserDataHelper::UserData().GetSongInfo(song->ID());
    if (!entry) entry = std::make_shared<SongInfo>(song->ID(), song->SongName(), 0, 0, SongState::Unlock, false);
    GameDataManager::SongInfoCurrent() = entry;
    GameDataManager::OldSong() = GameDataManager::NewSong();
    GameDataManager::NewSong() = song->SongName();
    LoadingPopup* popup = LoadingScene::MakeLoadingScreen(canvas->transform());
    popup->Construct(song, entry);
    return true;
}

void Build(engine::Scene& scene) {
    auto* cameraObj = scene.CreateGameObject("Main Camera");
    cameraObj->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObj->AddComponent<engine::Camera>();
    camera->SetBackgroundColor(engine::Color{0.04f, 0.02f, 0.1f, 1});
    PopupTemplates::Register();
    engine::Canvas* canvas = SceneUi::MakeCanvas("MainMenuCanvas", camera, 0);
    GameDataManager::MainCanvas() = canvas;
    engine::Transform* root = canvas->transform();
    SceneUi::Label("Title", root, {0.5f, 1}, {0, -120}, "STRUMLINE", 56, engine::Color{1, 0.35f, 0.75f, 1});
    SongsFactory* songs = SongsFactory::EnsureLoaded();
    float y = 160;
    if (songs)
        for (const auto& song : songs->Songs()) {
            engine::RectTransform* rect =
                SceneUi::Rect("Song " + song->SongName(), root, {0.5f, 0.5f}, {0, y}, {360, 64});
            rect->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color{0.12f, 0.08f, 0.25f, 1});
            auto* button = rect->gameObject()->AddComponent<engine::Button>();
            const std::string name = song->SongName();
            button->onClick.AddListener([name] { PlaySong(name); });
            SceneUi::Label("Name", rect->transform(), {0.5f, 0.5f}, {0, 0}, name, 26, engine::Color{1, 1, 1, 1});
            y -= 84;
        }
    MenuButtons::Build(root);
    scene.CreateGameObject("MenuStart")->AddComponent<MenuStart>();
}

void Register() { engine::SceneManager::RegisterScene("MainMenu", Build); }

}  // namespace MainMenuScene
