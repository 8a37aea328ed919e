#include "app/PopupGallery.h"

#include <filesystem>
#include <ostream>

#include "app/ScratchDataDir.h"
#include "app/scenes/PopupTemplates.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Sprite.h"
#include "engine/storage/AppPaths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "progress/UserDataHelper.h"
#include "ui/GemStatus.h"
#include "ui/LevelStatus.h"
#include "ui/StaminaStatus.h"
#include "ui/popups/NotificationTexts.h"
#include "ui/popups/PopupKit.h"
#include "ui/popups/PopupHelper.h"

namespace PopupGallery {

namespace {
void StatusCounters(engine::Transform* canvas) {
    UserData& record = UserDataHelper::UserData();
    record.SetGem(1250);
    record.SetLevel(27);
    PopupKit::MakeCounter(canvas, "Gems", "gem", {-330, 840})->gameObject()->AddComponent<GemStatus>();
    PopupKit::MakeCounter(canvas, "Stamina", "stamina", {0, 840})->gameObject()->AddComponent<StaminaStatus>();
    PopupKit::MakeCounter(canvas, "Level", "level", {330, 840})->gameObject()->AddComponent<LevelStatus>();
}
}  // namespace

const std::vector<Entry>& Entries() {
    using engine::Transform;
    static const std::vector<Entry> entries = {
        {"notification", [](Transform* c) { PopupHelper::CreateNoticationPopup(c, NotificationTexts::NotEnoughGem); }},
        {"notification-unlock-level",
         [](Transform* c) { PopupHelper::CreateNoticationPopup(c, NotificationTexts::UnlockAtLevel(100)); }},
        {"achievement", [](Transform* c) { PopupHelper::CreateAchievementPopup(c); }},
        {"ad-wait", [](Transform* c) { PopupHelper::LoadingAnimAds(c); }},
        // Not a popup: the menu's counters, to check them at phone size with a popup's eye.
        {"status-counters", [](Transform* c) { StatusCounters(c); }},
    };
    return entries;
}

namespace {

constexpr const char* kScene = "PopupGallery";
// Long enough for any open animation to settle.
constexpr int kFrames = 40;

engine::Transform* BuildStage() {
    engine::GameObject* go = engine::CreateUIObject("Canvas", nullptr);
    go->AddComponent<engine::Canvas>();
    engine::GameObject* back = engine::CreateUIObject("Stage", go->transform());
    auto* rect = back->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
    auto* image = back->AddComponent<engine::Image>();
    if (auto art = engine::Sprite::Load("art/stage_background.svg")) image->SetSprite(art);
    image->SetRaycastTarget(false);
    return go->transform();
}

}  // namespace

int Run(const std::string& dir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        err << "strumline: cannot make " << dir << ": " << ec.message() << "\n";
        return 1;
    }
    // The sample data goes into a record of its own, never the player's.
    ScratchDataDir scratch("strumline-popup-gallery");
    if (scratch.path().empty()) {
        err << "strumline: the popup gallery needs a writable folder: " << scratch.error() << "\n";
        return 1;
    }
    engine::AppPaths::SetDataDir(scratch.path());
    engine::SdlPlatform platform;
    std::string why;
    if (!platform.Init(engine::SdlPlatform::Options::Offscreen(), &why)) {
        err << "strumline: cannot open a renderer for the popup gallery: " << why << "\n";
        return 1;
    }
    engine::AudioSystem::UseHeadless(true);
    PopupTemplates::Register();
    engine::Transform* canvas = nullptr;
    engine::SceneManager::RegisterScene(kScene, [&canvas](engine::Scene&) { canvas = BuildStage(); });
    engine::App app(&platform);
    int code = 0;
    for (const Entry& entry : Entries()) {
        engine::SceneManager::LoadSceneNow(kScene);
        entry.open(canvas);
        app.RunFrames(kFrames, 1.f / 60.f);
        const std::string path = (std::filesystem::path(dir) / (entry.name + ".png")).string();
        if (!platform.SaveScreenshot(path, &why)) {
            err << "strumline: cannot write " << path << ": " << why << "\n";
            code = 1;
            continue;
        }
        out << path << "\n";
    }
    engine::SceneManager::Shutdown();
    return code;
}

}  // namespace PopupGallery
