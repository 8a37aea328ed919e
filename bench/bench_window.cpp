// Frame times of the real "Game" scene in a real window: Ember played by the built-in
// player, paced at 60 fps, on the OpenGL renderer (Mesa's software GPU under Xvfb) and on
// SDL's software renderer, at 540 x 960 and at 1080 x 1920, side by side. Each case runs
// in a child process of its own (a fresh window, renderer and world), under `xvfb-run`
// when there is no display. The first 2400 frames (40 s: the first background cross-fade
// included) are timed whole, as --frame-stats times them; the scene's load frame is left
// out. --frames N sets the count, --only CASE (gl-540, gl-1080, sw-540, sw-1080) runs one,
// --quality N (0 Fastest .. 5 Fantastic, the default) sets the graphics quality level.
// The last line is one JSON object: per case p50, p99, max (ms) and the share over 16.7 ms.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/LevelRun.h"
#include "app/scenes/GameLaunch.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/storage/AppPaths.h"

namespace {

constexpr int64_t kDefaultFrames = 2400;
constexpr double kBudgetSec = 1.0 / 60.0;

struct Case {
    const char* name;
    const char* driver;  // SDL_RENDER_DRIVER
    int width, height;
};
constexpr Case kCases[] = {
    {"gl-540", "opengl", 540, 960},
    {"gl-1080", "opengl", 1080, 1920},
    {"sw-540", "software", 540, 960},
    {"sw-1080", "software", 1080, 1920},
};

// One case in this process; prints its summary as one JSON line.
int Child(const Case& c, int64_t frames, int quality) {
    engine::World world;
    engine::QualitySettings::SetQualityLevel(quality);
    engine::Log::SetConsole(false);
    setenv("SDL_RENDER_DRIVER", c.driver, 1);
    engine::SdlPlatform platform;
    engine::SdlPlatform::Options o;
    o.width = c.width;
    o.height = c.height;
    o.vsync = false;
    std::string error;
    if (!platform.Init(o, &error)) {
        std::fprintf(stderr, "bench_window: no window: %s\n", error.c_str());
        return 1;
    }
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("strumline-bench-window-" + std::to_string(::getpid()));
    engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
    engine::AppPaths::SetDataDir(dataDir);
    engine::AudioSystem::UseHeadless(true);
    int code = 0;
    {
        engine::App app(&platform);
        LevelRun level(app, LevelRun::Options{});
        if (!GameLaunch::PrepareSong("Ember", &error) || !level.Load(&error)) {
            std::fprintf(stderr, "bench_window: %s\n", error.c_str());
            code = 1;
        } else {
            app.Frame(static_cast<float>(kBudgetSec));
            platform.PaceFrame(60);
            engine::FrameStats::Start(kBudgetSec);
            for (int64_t f = 0; f < frames && !app.quitRequested(); ++f) app.Frame(platform.PaceFrame(60));
            const auto s = engine::FrameStats::Summarize();
            std::printf(
                "{\"frames\": %zu, \"p50_ms\": %.3f, \"p99_ms\": %.3f, \"max_ms\": %.3f, \"over_budget\": %.4f}\n",
                s.frames, s.p50Ms, s.p99Ms, s.maxMs, s.overBudget);
        }
        engine::SceneManager::Shutdown();
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return code;
}

std::optional<nlohmann::json> RunChild(const std::string& self, const Case& c, int64_t frames, int quality) {
    const bool display = std::getenv("DISPLAY") != nullptr;
    std::string cmd = display ? "" : "xvfb-run -a -s '-screen 0 1200x2000x24' ";
    cmd += "'" + self + "' --child " + c.name + " --frames " + std::to_string(frames) + " --quality " +
           std::to_string(quality) + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = ::pclose(p);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    auto j = nlohmann::json::parse(out.substr(out.rfind('\n') + 1), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    return j;
}

const Case* FindCase(const std::string& name) {
    for (const Case& c : kCases)
        if (name == c.name) return &c;
    return nullptr;
}

int Run(int argc, char** argv) {
    int64_t frames = kDefaultFrames;
    int quality = 5;
    std::string child, only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--frames" && next) {
            const std::string v = argv[++i];
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), frames);
            if (ec != std::errc() || end != v.data() + v.size() || frames < 1) {
                std::fprintf(stderr, "bench_window: --frames needs a whole number above 0, not \"%s\"\n", v.c_str());
                return 64;
            }
        } else if (a == "--quality" && next && std::string(next).size() == 1 && next[0] >= '0' && next[0] <= '5') {
            quality = argv[++i][0] - '0';
        } else if ((a == "--child" || a == "--only") && next && FindCase(next)) {
            (a == "--child" ? child : only) = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: bench_window [--frames N] [--quality 0-5] [--only gl-540|gl-1080|sw-540|sw-1080]\n"
                         "bench_window: unknown or incomplete argument \"%s\"\n",
                         a.c_str());
            return 64;
        }
    }
    if (!child.empty()) return Child(*FindCase(child), frames, quality);

    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    double load[3] = {0, 0, 0};
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
        std::fclose(f);
    }
    std::printf("Game scene on Ember, built-in player, %lld frames paced at 60 fps, quality %d; load average %.2f\n",
                static_cast<long long>(frames), quality, load[0]);
    nlohmann::ordered_json all;
    all["load_average"] = load[0];
    all["quality"] = quality;
    for (const Case& c : kCases) {
        if (!only.empty() && only != c.name) continue;
        const auto r = RunChild(self, c, frames, quality);
        if (!r) {
            std::printf("%-8s %-8s %4dx%-4d  failed (no display, no xvfb-run, or no such renderer)\n", c.name, c.driver,
                        c.width, c.height);
            all[c.name] = nullptr;
            continue;
        }
        std::printf("%-8s %-8s %4dx%-4d  p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms  over 16.7 ms %5.1f %%\n", c.name,
                    c.driver, c.width, c.height, (*r)["p50_ms"].get<double>(), (*r)["p99_ms"].get<double>(),
                    (*r)["max_ms"].get<double>(), (*r)["over_budget"].get<double>() * 100.0);
        all[c.name] = *r;
    }
    std::printf("%s\n", all.dump().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_window: %s\n", e.what());
        return 1;
    }
}
