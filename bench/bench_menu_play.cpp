// From a tap on a song card's play button to the first frame of the level, for a song
// whose audio is cached: the real flow (menu, loading screen, transition, "Game") in an
// off-screen window on SDL's software renderer, paced at 60 fps on the wall clock, the tap
// going in as a pointer on the card's play button. Each run times the wall clock from the
// start of the frame that takes the tap to the end of the level's first drawn frame, and to
// the first frame with the transition's cover gone (what the player sees), with the longest
// frame on the way. The first tap downloads the song (file://) and caches it; it is
// reported on its own. --runs N (default 5), --song NAME (default Neon Tide, a song that is
// not built in, bought in the player's record so its card on screen shows play). The last line is one JSON object.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/scenes/MainMenuScene.h"
#include "app/scenes/ServiceScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/storage/AppPaths.h"
#include "engine/ui/RectTransform.h"
#include "content/SongsFactory.h"
#include "progress/Keys.h"
#include "progress/UserDataHelper.h"
#include "ui/TransitionManager.h"
#include "ui/menu/SongInfoUI.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A frame this long on the way to the level is a broken run, not a slow one.
constexpr double kGiveUpSec = 30;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Tap {
    double firstFrameMs = -1;  // the level's first frame drawn (under the transition's cover)
    double shownMs = -1;       // the first frame with the cover gone
    double longestFrameMs = 0;
};

engine::GameObject* Named(engine::GameObject* go, const std::string& name) {
    if (go->name() == name) return go;
    for (const auto& child : go->children())
        if (engine::GameObject* found = Named(child.get(), name)) return found;
    return nullptr;
}

engine::GameObject* PlayButton(const std::string& song) {
    for (SongInfoUI* card : engine::SceneManager::GetActiveScene().FindObjectsOfType<SongInfoUI>())
        if (card->Name() == song) return Named(card->gameObject(), "ButtonPlay");
    return nullptr;
}

bool CoverGone() {
    const TransitionManager* t = engine::SceneManager::FindObjectOfType<TransitionManager>();
    return !t || (!t->isTransitioning() && !t->overlayVisible());
}

// Frames on the wall clock until `done`, or false after kGiveUpSec.
template <class Done>
bool FramesUntil(engine::App& app, engine::SdlPlatform& platform, float& dt, Done done) {
    const auto start = Clock::now();
    while (!done()) {
        if (Ms(Clock::now() - start) > kGiveUpSec * 1000) return false;
        app.Frame(dt);
        dt = platform.PaceFrame();
    }
    return true;
}

Tap TapPlay(engine::App& app, engine::SdlPlatform& platform, float& dt, const std::string& song) {
    Tap tap;
    engine::GameObject* button = PlayButton(song);
    if (!button) return tap;
    engine::Vector3 c[4];
    button->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    const engine::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    const auto start = Clock::now();
    engine::Input::QueuePointerDown(0, at);
    bool lifted = false;
    while (Ms(Clock::now() - start) < kGiveUpSec * 1000) {
        const auto t0 = Clock::now();
        app.Frame(dt);
        tap.longestFrameMs = std::max(tap.longestFrameMs, Ms(Clock::now() - t0));
        if (!lifted) {
            engine::Input::QueuePointerUp(0, at);
            lifted = true;
        }
        if (engine::SceneManager::ActiveSceneName() == "Game") {
            if (tap.firstFrameMs < 0) tap.firstFrameMs = Ms(Clock::now() - start);
            if (CoverGone()) {
                tap.shownMs = Ms(Clock::now() - start);
                break;
            }
        }
        dt = platform.PaceFrame();
    }
    return tap;
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    engine::World world;
    int runs = 5;
    std::string song = "Neon Tide";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--song") song = argv[i + 1];
    }
    engine::Log::SetConsole(false);
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    const fs::path data = fs::temp_directory_path() / ("strumline-bench-menu-play-" + std::to_string(::getpid()));
    fs::create_directories(data);
    // A returning player, so the flow opens the menu and not the tutorial.
    std::ofstream(data / "prefs.json") << "{\"" << Keys::Tutorial << "\": \"{\\\"_isShow\\\":true}\"}";
    engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
    engine::AppPaths::SetDataDir(data);
    engine::AudioSystem::UseHeadless(true);
    engine::Device::SetTargetFrameRate(60);
    const SongsFactory* catalog = SongsFactory::EnsureLoaded();
    const SongConfig* config = catalog ? catalog->GetSongByName(song) : nullptr;
    if (!config) {
        std::fprintf(stderr, "bench_menu_play: no song named %s\n", song.c_str());
        return 1;
    }
    UserDataHelper::UserData().AddOrUpdateSong(
        std::make_shared<SongInfo>(config->ID(), song, 0, 0, SongState::Unlock, false));

    int code = 0;
    std::vector<double> first, shown, longest;
    Tap download;
    {
        engine::SdlPlatform platform;
        std::string why;
        if (!platform.Init(engine::SdlPlatform::Options::Offscreen(), &why)) {
            std::fprintf(stderr, "bench_menu_play: no renderer: %s\n", why.c_str());
            return 1;
        }
        engine::App app(&platform);
        MainMenuScene::requestedSong() = "";
        ServiceScene::Register({});
        engine::SceneManager::LoadSceneNow("Service");
        float dt = 1.f / 60.f;
        auto menuSettled = [&] {
            // The menu is up and its cards have started.
            return engine::SceneManager::ActiveSceneName() == "MainMenu" && CoverGone() && PlayButton(song);
        };
        for (int r = 0; r <= runs && code == 0; ++r) {
            if (!FramesUntil(app, platform, dt, menuSettled)) {
                std::fprintf(stderr, "bench_menu_play: the menu did not come up\n");
                code = 1;
                break;
            }
            // A second of menu, as a player looks before tapping.
            const auto settle = Clock::now();
            FramesUntil(app, platform, dt, [&] { return Ms(Clock::now() - settle) > 1000; });
            const Tap tap = TapPlay(app, platform, dt, song);
            if (tap.shownMs < 0) {
                std::fprintf(stderr, "bench_menu_play: the tap on %s did not reach the level\n", song.c_str());
                code = 1;
                break;
            }
            if (r == 0) {
                download = tap;
            } else {
                first.push_back(tap.firstFrameMs);
                shown.push_back(tap.shownMs);
                longest.push_back(tap.longestFrameMs);
            }
            engine::SceneManager::LoadSceneNow("MainMenu");
        }
        engine::SceneManager::Shutdown();
    }
    std::error_code ec;
    fs::remove_all(data, ec);
    if (code != 0) return code;
    std::printf("%s, first tap (downloads and caches the song): first level frame %.0f ms, cover gone %.0f ms\n",
                song.c_str(), download.firstFrameMs, download.shownMs);
    std::printf("%s, cached (median of %d): first level frame %.0f ms, cover gone %.0f ms, longest frame %.1f ms\n",
                song.c_str(), runs, Median(first), Median(shown), Median(longest));
    std::printf(
        "{\"song\": \"%s\", \"runs\": %d, \"cached_first_frame_ms\": %.1f, \"cached_cover_gone_ms\": %.1f, "
        "\"cached_longest_frame_ms\": %.1f, \"download_first_frame_ms\": %.1f, \"download_cover_gone_ms\": %.1f}\n",
        song.c_str(), runs, Median(first), Median(shown), Median(longest), download.firstFrameMs, download.shownMs);
    return 0;
}
