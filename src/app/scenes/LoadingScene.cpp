/*
 * Builds the loading screen and the start-up scene around it. Build makes a camera and a canvas,
 * puts the screen from MakeLoadingScreen on it, and hands that screen to a Loading controller. A
 * song waiting in MainMenuScene::requestedSong changes the flags given to both.
 */
#include "app/scenes/LoadingScene.h"

#include "app/scenes/MainMenuScene.h"
#include "app/scenes/SceneUi.h"
#include "content/Loading.h"
#include "content/SongsFactory.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "ui/LoadingPopup.h"

namespace LoadingScene {

// Leaves isLoadingScene and _openMenu alone, since its two callers differ: Build below sets them
// for the start-up scene, while MainMenuScene::PlaySong calls Construct with a song instead.
LoadingPopup* MakeLoadingScreen(engine::Transform* parent) {
    engine::Image* panel = SceneUi::Panel("LoadingPopup", parent, engine::Color{0.03f, 0.01f, 0.08f, 0.96f});
    engine::Transform* root = panel->transform();
    auto* popup = panel->gameObject()->AddComponent<LoadingPopup>();
    SceneUi::Label("Title", root, {0.5f, 0.5f}, {0, 170}, "STRUMLINE", 52, engine::Color{1, 0.35f, 0.75f, 1});
    popup->_nameSongTmp =
        SceneUi::Label("SongName", root, {0.5f, 0.5f}, {0, 40}, "", 30, engine::Color{0.55f, 0.9f, 1, 1});
    popup->_loadingTmp =
        SceneUi::Label("Status", root, {0.5f, 0.5f}, {0, -40}, "Loading 0%", 26, engine::Color{1, 1, 1, 0.9f});
    popup->_timeDownload = 20;
    popup->_texts = {"Tuning the strings", "Warming up the amps", "Checking the lanes", "Counting in", "Plugging in"};
    return popup;
}

void Build(engine::Scene& scene) {
    auto* cameraObj = scene.CreateGameObject("Main Camera");
    cameraObj->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObj->AddComponent<engine::Camera>();
    camera->SetBackgroundColor(engine::Color{0.02f, 0.01f, 0.05f, 1});
    engine::Canvas* canvas = SceneUi::MakeCanvas("LoadingCanvas", camera, 0);
    LoadingPopup* popup = MakeLoadingScreen(canvas->transform());
    popup->isLoadingScene = true;
    // A song asked for on the command line is picked on the menu, as a player would.
    const bool songAsked = !MainMenuScene::requestedSong().empty();
    popup->_openMenu = songAsked;
    auto* loading = scene.CreateGameObject("Loading")->AddComponent<Loading>();
    loading->_loadingPopup = popup;
    loading->_skipTutorial = songAsked;
    // Without a catalog _songTutorial is simply not assigned, and the scene is still built.
    if (SongsFactory* songs = SongsFactory::EnsureLoaded()) loading->_songTutorial = songs->GetSongByName("Ember");
}

void Register() { engine::SceneManager::RegisterScene("Loading", Build); }

}  // namespace LoadingScene
