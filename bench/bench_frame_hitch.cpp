// Worst frame times over a level-like run where vector art appears for the first time and
// comes back after a long absence: the backgrounds of every theme and the lane / hit art as
// hidden sprites, each shown in turn for a third of a second and back again every ~10 s (past the
// backend's 300-frame rule for unused rasters), while the rest of the scene keeps drawing.
// 1500 frames of 1/60 s through SDL's software renderer on the dummy driver (set
// SDL_VIDEODRIVER to use another); every frame is timed whole (App::Frame). The scene's
// first frame, its load, is printed apart and left out of the figures.
// With --game it times the real "Game" scene on the song Ember instead, played by the
// built-in player; --frames N sets the number of frames in either case.
// The last line is one JSON object: {"max_frame_ms": ..., "p99_frame_ms": ...}.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <string>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "app/LevelRun.h"
#include "app/scenes/GameLaunch.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/AppPaths.h"
#include "engine/core/World.h"

namespace {

constexpr int kDefaultFrames = 1500;
constexpr int kShowFrames = 20;

std::vector<std::string> ArtFiles() {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    const fs::path art = fs::path(STRUMLINE_TEST_ASSETS_DIR) / "art";
    for (const auto& e : fs::recursive_directory_iterator(art))
        if (e.is_regular_file() && e.path().extension() == ".svg")
            out.push_back(fs::relative(e.path(), art.parent_path()).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Shows one of its hidden children at a time, kShowFrames each, round and round.
class Slideshow : public engine::Component {
public:
    std::vector<engine::GameObject*> items;
    void Update() override {
        if (items.empty()) return;
        const auto n = static_cast<int64_t>(items.size());
        const int64_t slot = (engine::Time::frameCount() / kShowFrames) % n;
        for (int64_t i = 0; i < n; ++i) items[static_cast<size_t>(i)]->SetActive(i == slot);
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::World world;
    std::string error;
    const auto parsed = ParseCommandLine({argv + 1, argv + argc}, &error, CommandLineProgram::FrameHitch);
    if (!parsed) {
        std::fprintf(stderr, "bench_frame_hitch: %s\n%s", error.c_str(),
                     CommandLineUsage(CommandLineProgram::FrameHitch).c_str());
        return kUsageExitCode;
    }
    if (parsed->help) {
        std::printf("%s", CommandLineUsage(CommandLineProgram::FrameHitch).c_str());
        return 0;
    }
    const bool game = parsed->gameScene;
    const int64_t frames = parsed->frames > 0 ? parsed->frames : kDefaultFrames;
    engine::Log::SetConsole(false);
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::SdlPlatform platform;
    const auto o = engine::SdlPlatform::Options::Offscreen();
    if (!platform.Init(o, &error)) {
        std::fprintf(stderr, "bench_frame_hitch: no renderer: %s\n", error.c_str());
        return 1;
    }
    const std::vector<std::string> files = game ? std::vector<std::string>{} : ArtFiles();
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("strumline-bench-hitch-" + std::to_string(::getpid()));
    engine::App app(&platform);
    std::optional<LevelRun> level;
    if (game) {
        engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
        engine::AppPaths::SetDataDir(dataDir);
        engine::AudioSystem::UseHeadless(true);
        if (!GameLaunch::PrepareSong("Ember", &error)) {
            std::fprintf(stderr, "bench_frame_hitch: %s\n", error.c_str());
            return 1;
        }
        level.emplace(app, LevelRun::Options{});
        if (!level->Load(&error)) {
            std::fprintf(stderr, "bench_frame_hitch: %s\n", error.c_str());
            return 1;
        }
    } else {
        engine::SceneManager::RegisterScene("Hitch", [&files](engine::Scene& scene) {
            auto* cam = scene.CreateGameObject("camera")->AddComponent<engine::Camera>();
            cam->SetOrthographicSize(8);
            auto* show = scene.CreateGameObject("slideshow")->AddComponent<Slideshow>();
            for (size_t i = 0; i < files.size(); ++i) {
                auto* go = scene.CreateGameObject("art", show->transform());
                go->transform()->SetPosition({0, 0, 0});
                go->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprite::Load(files[i], 60.f));
                go->SetActive(false);
                show->items.push_back(go);
            }
        });
        engine::SceneManager::LoadSceneNow("Hitch");
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    double loadMs = 0;
    for (int64_t f = 0; f <= frames && !app.quitRequested(); ++f) {
        const auto t0 = Clock::now();
        app.Frame(1.f / 60.f);
        const double d = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (f == 0)
            loadMs = d;
        else
            ms.push_back(d);
    }
    engine::SceneManager::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double maxMs = sorted.back();
    const double p99 = sorted[static_cast<size_t>(static_cast<double>(sorted.size() - 1) * 0.99)];
    const double median = sorted[sorted.size() / 2];
    int over = 0;
    for (double d : ms) over += d > 2 * median + 4 ? 1 : 0;
    std::printf("%s, %zu frames; load frame %.2f ms, median %.2f ms, %d frames over 2x median + 4 ms\n",
                game ? "Game scene on Ember" : (std::to_string(files.size()) + " art files").c_str(), ms.size(), loadMs,
                median, over);
    std::printf("{\"max_frame_ms\": %.3f, \"p99_frame_ms\": %.3f}\n", maxMs, p99);
    return 0;
}
