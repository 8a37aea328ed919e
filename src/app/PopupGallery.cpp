/*
 * Renders a fixed list of popups, and the menu's counters, to PNG files without a window. Run
 * points the data folder at a scratch one, starts an offscreen renderer and headless audio, then
 * for each entry loads a fresh stage, calls the entry's opener on its canvas, runs its number of
 * frames and saves the picture. The openers first write the sample preferences, player record or
 * finished level their popup is to show. That data is not reset between entries, so an opener
 * should set the values its picture depends on.
 */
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
#include "progress/GamePrefs.h"
#include "content/SongsFactory.h"
#include "gameplay/GameManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "ui/ButtonType.h"
#include "ui/popups/AchievementPopup.h"
#include "ui/popups/PrefabsFactory.h"
#include "ui/popups/ShopPopup.h"
#include "ui/GemStatus.h"
#include "ui/LevelStatus.h"
#include "ui/StaminaStatus.h"
#include "ui/popups/NotificationTexts.h"
#include "ui/popups/PopupKit.h"
#include "gameplay/KeyBindings.h"
#include "progress/PlayerTiming.h"
#include "ui/popups/PopupHelper.h"

namespace PopupGallery {

namespace {
// The record gets fixed figures before the counters are made, so the picture does not depend on
// what earlier entries left there. The three counters sit on one row, 330 units apart around the
// centre.
void StatusCounters(engine::Transform* canvas) {
    UserData& record = UserDataHelper::UserData();
    record.SetGem(1250);
    record.SetLevel(27);
    PopupKit::MakeCounter(canvas, "Gems", "gem", {-330, 840})->gameObject()->AddComponent<GemStatus>();
    PopupKit::MakeCounter(canvas, "Stamina", "stamina", {0, 840})->gameObject()->AddComponent<StaminaStatus>();
    PopupKit::MakeCounter(canvas, "Level", "level", {330, 840})->gameObject()->AddComponent<LevelStatus>();
}
// The guitars page in every card state: 1 free and owned, 2 bought and in use, 3 for a
// video, 4 for gems the player has, 5 locked by level, 6 and on for gems beyond reach.
void SampleGuitars() {
    UserData& record = UserDataHelper::UserData();
    UserData::SaveScope scope(record);
    record.SetGem(300);
    record.SetLevel(3);
    record.AddOrUpdateItemInfo(std::make_shared<GhitarItemInfo>(1, GhitarItemState::Unlocked, true));
    record.AddOrUpdateItemInfo(std::make_shared<GhitarItemInfo>(2, GhitarItemState::Unlocked, true));
}

// Opens the shop and then switches page through the popup's own click handler. If no popup comes
// back, the page is left unselected and the picture is still taken.
void Shop(engine::Transform* canvas, ButtonType page) {
    SampleGuitars();
    if (ShopPopup* shop = PopupHelper::CreateShopPopup(canvas)) shop->OnClick(page);
}

// Sets both switches explicitly, because the settings entries share one set of preferences and the
// "on" picture must not depend on their order.
void Switches(bool on) {
    GamePrefs::SetMusicEnabled(on);
    GamePrefs::SetSoundEnabled(on);
}

// A run's judgements and hit timings for the result's figures: the more stars, the more
// Perfects and the tighter the timings, a little late on the whole.
void SampleStats(LevelStats& stats, int stars, bool lost) {
    // The formulas fit 0 to 3 stars; a fourth would make missed negative. Three stars give 105
    // perfect, 9 great, 3 cool, 0 missed and a streak of 50, so 117 hits with a spread of 24 ms.
    stats.perfect = 30 + stars * 25;
    stats.great = 24 - stars * 5;
    stats.cool = 12 - stars * 3;
    stats.missed = lost ? 3 : 3 - stars;
    stats.maxStreak = 8 + stars * 14;
    const int hits = stats.perfect + stats.great + stats.cool;
    const float spreadMs = 60.f - static_cast<float>(stars) * 12.f;
    for (int i = 0; i < hits; ++i) {
        // A fixed bell: the sum of three even steps.
        const float u = static_cast<float>((i * 37) % 101) / 100.f + static_cast<float>((i * 53) % 89) / 88.f +
                        static_cast<float>((i * 71) % 97) / 96.f;
        // u runs from 0 to 3, so subtracting 1.5 centres it and the 6 ms makes the hits late on
        // the whole. With a spread of 24 the offsets lie between -30 and 42 ms; the first hit has
        // u = 0 and gives -30. No random draw is used, so the figures repeat from run to run. The
        // values are appended, so the list should start empty.
        stats.hitOffsetsMs.push_back((u - 1.5f) * spreadMs + 6.f);
    }
}

// A finished level on the catalog's first song for the result popup to settle: the
// controller stays disabled, so no level runs behind the picture.
void SampleLevel(int stars, bool lost) {
    SongsFactory* songs = SongsFactory::EnsureLoaded();
    // A missing or empty catalog is no failure: id 1 and the name "Ember" stand in below.
    const SongConfig* song = songs && !songs->Songs().empty() ? songs->Songs().front().get() : nullptr;
    const int32_t id = song ? song->ID() : 1;
    GameDataManager::SongInfoCurrent() =
        std::make_shared<SongInfo>(id, song ? song->SongName() : "Ember", 0, 0, SongState::Unlock, false);
    engine::GameObject* go = engine::SceneManager::CreateGameObject("GameManager");
    // The object stays inactive while the component is added, flagged and disabled, so the
    // controller is already disabled when the object becomes active. Activating it earlier would
    // let the controller start as enabled.
    go->SetActive(false);
    auto* gm = go->AddComponent<GameManager>();
    gm->m_IsNeedDestroy = true;
    gm->SetEnabled(false);
    go->SetActive(true);
    gm->m_level = id;
    gm->m_maxScorePerfect = 300;
    // Gives 42, 142, 242 or 342 against the maximum of 300 set above, so one more star adds a
    // third of that maximum.
    gm->m_score = stars * 100 + 42;
    gm->isLose = lost;
    gm->m_gameState = GameState::Finish;
    SampleStats(gm->m_stats, stars, lost);
}

// The level must exist before the popup is created, since the popup takes its figures from it.
void Result(engine::Transform* canvas, int stars, bool lost = false) {
    SampleLevel(stars, lost);
    PopupHelper::CreateCompletePopup(canvas);
}
}  // namespace

const std::vector<Entry>& Entries() {
    using engine::Transform;
    // Built on the first call and kept for the rest of the run. The name becomes the PNG's file
    // name, so it must be unique or a later picture replaces an earlier one. The number after an
    // opener is how many frames run before the picture, at 60 a second: 120 is two seconds, 30 is
    // half a second. A popup with an opening animation needs enough of them to settle.
    static const std::vector<Entry> entries = {
        {"notification", [](Transform* c) { PopupHelper::CreateNoticationPopup(c, NotificationTexts::NotEnoughGem); }},
        {"notification-unlock-level",
         [](Transform* c) { PopupHelper::CreateNoticationPopup(c, NotificationTexts::UnlockAtLevel(100)); }},
        {"achievement", [](Transform* c) { PopupHelper::CreateAchievementPopup(c); }},
        {"pause", [](Transform* c) { PopupHelper::CreatePausePopup(c); }},
        {"ad-wait", [](Transform* c) { PopupHelper::LoadingAnimAds(c); }},
        {"shop-guitars", [](Transform* c) { Shop(c, ButtonType::ShopInstruments); }},
        {"shop-gems", [](Transform* c) { Shop(c, ButtonType::ShopDiamond); }, 60},
        {"shop-stamina", [](Transform* c) { Shop(c, ButtonType::ShopHealth); }, 60},
        {"settings",
         [](Transform* c) {
             Switches(true);
             PopupHelper::CreateSettingPopup(c);
         }},
        {"settings-off",
         [](Transform* c) {
             Switches(false);
             PopupHelper::CreateSettingPopup(c);
         }},
        {"timing",
         [](Transform* c) {
             PlayerTiming::SetMusicShiftSec(0.012f);
             PlayerTiming::SetVisualOffsetSec(0.01f);
             PopupHelper::CreateCalibrationPopup(c);
         }},
        {"controls",
         [](Transform* c) {
             KeyBindings::Bind(KeyAction::Power, engine::KeyCode::LeftShift);
             PopupHelper::CreateControlsPopup(c);
         }},
        // The reveal: the icon, the amount and the button pop in one after another from 0.3 s.
        {"gift-opening", [](Transform* c) { PopupHelper::CreateGiftDailyPopup(c, 5); }, 30},
        {"gift", [](Transform* c) { PopupHelper::CreateGiftDailyPopup(c, 5); }, 70},
        {"reward", [](Transform* c) { PopupHelper::CreateRewardPopup(c, 20); }, 70},
        {"level-up",
         [](Transform* c) {
             UserDataHelper::UserData().SetLevel(12);
             PopupHelper::CreateLevelPopup(c);
         }},
        {"tutorial", [](Transform* c) { PopupHelper::CreateTutorialPopup(c); }},
        // Not offered yet (its button says "Coming Soon"), but built.
        {"achievement-list",
         [](Transform* c) {
             // Without a factory nothing is opened, and the entry still yields a picture of the
             // bare stage.
             if (PrefabsFactory* f = PrefabsFactory::Instance())
                 PopupHelper::MakePopup<AchievementPopup>(f->ArchivementPopup(), c, false);
         }},
        {"result-0-stars", [](Transform* c) { Result(c, 0, true); }, 120},
        {"result-1-star", [](Transform* c) { Result(c, 1); }, 120},
        {"result-2-stars", [](Transform* c) { Result(c, 2); }, 120},
        {"result-3-stars", [](Transform* c) { Result(c, 3); }, 120},
        {"revive",
         [](Transform* c) {
             // The level is sampled as not lost, though with 0 stars it still has 3 misses.
             SampleLevel(0, false);
             PopupHelper::CreateRevivePopup(c);
         },
         120},
        // Not a popup: the menu's counters, to check them at phone size with a popup's eye.
        {"status-counters", [](Transform* c) { StatusCounters(c); }},
    };
    return entries;
}

namespace {

constexpr const char* kScene = "PopupGallery";

engine::Transform* BuildStage() {
    engine::GameObject* go = engine::CreateUIObject("Canvas", nullptr);
    go->AddComponent<engine::Canvas>();
    engine::GameObject* back = engine::CreateUIObject("Stage", go->transform());
    auto* rect = back->GetComponent<engine::RectTransform>();
    // Anchors at opposite corners with zero offsets stretch the backdrop over the whole canvas,
    // whatever its size.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
    auto* image = back->AddComponent<engine::Image>();
    // Missing art is tolerated: the image then stays without a sprite and the gallery goes on.
    if (auto art = engine::Sprite::Load("art/stage_background.svg")) image->SetSprite(art);
    // The backdrop is scenery, so it must not catch touches meant for a popup.
    image->SetRaycastTarget(false);
    return go->transform();
}

}  // namespace

// Returns 1 when the folder, the scratch data or the renderer cannot be set up, or when any
// picture fails to save. Written paths go to out, one a line, and reasons go to err.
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
    // Must come before any opener runs, as they write to the preferences and the player record.
    // scratch is declared before the platform and the app, so it is destroyed after them.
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
    // The builder hands the new canvas out through a captured local, so the scene must not be
    // loaded again once Run has returned.
    engine::SceneManager::RegisterScene(kScene, [&canvas](engine::Scene&) { canvas = BuildStage(); });
    engine::App app(&platform);
    int code = 0;
    for (const Entry& entry : Entries()) {
        // Loading the scene again runs the builder, so the entry gets a canvas of its own instead
        // of opening over the previous popup. canvas must be set by the time this returns, as the
        // next line uses it.
        engine::SceneManager::LoadSceneNow(kScene);
        entry.open(canvas);
        app.RunFrames(entry.frames, 1.f / 60.f);
        const std::string path = (std::filesystem::path(dir) / (entry.name + ".png")).string();
        if (!platform.SaveScreenshot(path, &why)) {
            err << "strumline: cannot write " << path << ": " << why << "\n";
            // One failed picture does not stop the rest; the failure is kept for the exit code.
            code = 1;
            continue;
        }
        out << path << "\n";
    }
    // Closes the scenes while the app, the platform and the scratch folder still exist; all three
    // go when Run returns.
    engine::SceneManager::Shutdown();
    return code;
}

}  // namespace PopupGallery
