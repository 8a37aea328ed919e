#include "app/scenes/ServiceScene.h"

#include "app/scenes/GameScene.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/MainMenuScene.h"
#include "app/scenes/PopupTemplates.h"
#include "content/FileHelper.h"
#include "content/Manager.h"
#include "content/SongsFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/storage/AppPaths.h"
#include "services/AdHelper.h"
#include "services/AnalyticService.h"
#include "services/AppsFlyerService.h"
#include "services/DevConsoleWindow.h"
#include "services/FirebaseManager.h"
#include "services/GameInitialManager.h"
#include "services/UserPropertiesTracker.h"
#include "ui/TransitionManager.h"

namespace ServiceScene {

namespace {

// Scene data of the service scene: once start-up has run, points the catalog at the
// content server and moves on to "Loading". Lives with the service scene.
class ServiceSceneFlow : public engine::Component {
public:
    std::string contentUrlOverride;

    void Start() override { StartCoroutine(HandOver()); }

private:
    engine::Routine HandOver() {
        co_await engine::WaitUntil([] { return GameInitialManager::Instance()->isInitFinished(); });
        const auto& settings = GameInitialManager::Instance()->InitSettingData();
        const std::string url = ContentUrl(settings ? settings->content_url : std::string(), contentUrlOverride);
        if (SongsFactory* songs = SongsFactory::Instance()) songs->SetContentUrl(url);
        engine::Log::Info("songs download from " + url);
        TransitionManager::LoadScene("Loading", false);
    }
};

std::optional<std::string> ReadSettings(const std::string& file) {
    std::optional<std::vector<uint8_t>> bytes =
        file.empty() ? engine::AppPaths::ReadAsset("BuildGame/BuildSetting.json") : engine::AppPaths::ReadFile(file);
    if (!bytes) {
        engine::Log::Warning("build settings " + (file.empty() ? std::string("BuildGame/BuildSetting.json") : file) +
                             " cannot be read");
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

std::string ContentUrl(const std::string& fromSettings, const std::string& override) {
    if (!override.empty()) return override;
    if (!fromSettings.empty()) return fromSettings;
    return FileHelper::FileUrl((engine::AppPaths::AssetsDir() / "songs").string());
}

void Build(engine::Scene& scene, const Options& options) {
    auto* cameraObj = scene.CreateGameObject("Main Camera");
    cameraObj->transform()->SetPosition({0, 0, -10});
    cameraObj->AddComponent<engine::Camera>()->SetBackgroundColor(engine::Color{0.02f, 0.01f, 0.05f, 1});

    // The services sit under one holder that outlives the scene.
    engine::GameObject* configuration = scene.CreateGameObject("Configuration");
    auto service = [&](const char* name) { return scene.CreateGameObject(name, configuration->transform()); };
    service("UserPropertiesTracker")->AddComponent<UserPropertiesTracker>();
    service("AppsFlyerService")->AddComponent<AppsFlyerService>();
    service("AnalyticService")->AddComponent<AnalyticService>();
    // Every module of the analytics SDK on; fetched remote values stay fresh for 12 hours.
    auto* firebase = service("FirebaseManager")->AddComponent<FirebaseManager>();
    firebase->enableFirebaseAnalytic = firebase->enableFirebaseRemoteConfig = firebase->enableFirebaseCloudMessage =
        true;
    firebase->remoteConfigFetchTimeExpire = 12;
    service("AdHelper")->AddComponent<AdHelper>();
    engine::SceneManager::DontDestroyOnLoad(configuration);

    // Manager's creation order: the catalog, the popup templates, then (in Manager) the
    // player record.
    SongsFactory::EnsureLoaded();
    // The guitar art (tens of SVGs) would hold up the first frame; the menu loads it.
    PopupTemplates::Register(false);
    scene.CreateGameObject("Manager")->AddComponent<Manager>();
    scene.CreateGameObject("TransitionManager")->AddComponent<TransitionManager>();

    auto* gim = scene.CreateGameObject("GameInitialManager")->AddComponent<GameInitialManager>();
    gim->settingJson = ReadSettings(options.settingsFile);
    // The developer console, shown by start-up when the build settings ask for it; it
    // stays across scenes.
    engine::GameObject* console = scene.CreateGameObject("GMCommand");
    console->AddComponent<DevConsoleWindow>();
    engine::SceneManager::DontDestroyOnLoad(console);
    gim->gmCommand = console;
    // The scene hands over 0.1 s in, long before a fetch over the network ends: start-up
    // stays to set the remote defaults and log the fetched values when their hooks fire.
    engine::SceneManager::DontDestroyOnLoad(gim->gameObject());
    scene.CreateGameObject("ServiceSceneFlow")->AddComponent<ServiceSceneFlow>()->contentUrlOverride =
        options.contentUrl;
}

void Register(const Options& options) {
    engine::SceneManager::RegisterScene("Service", [options](engine::Scene& scene) { Build(scene, options); });
    LoadingScene::Register();
    MainMenuScene::Register();
    if (!engine::SceneManager::HasScene("Game")) GameScene::Register();
}

}  // namespace ServiceScene
