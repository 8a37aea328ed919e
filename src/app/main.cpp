#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/StartupTiming.h"
#include "app/ContactSheet.h"
#include "app/DumpPrefs.h"
#include "app/PopupGallery.h"
#include "app/ScratchDataDir.h"
#include "app/Screenshot.h"
#include "app/scenes/DemoScene.h"
#include "app/scenes/GameLaunch.h"
#include "content/reader/CryptoHelper.h"
#include "engine/core/FrameStats.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/net/Network.h"
#include "engine/platform/FontEngine.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/storage/AppPaths.h"
#include "services/ServiceClients.h"

namespace {

// Frames a headless run takes when there is no display and none were asked for.
constexpr int64_t kNoDisplayFrames = 300;

bool LoadDemo(engine::App&, std::string* error) {
    if (engine::SceneManager::LoadSceneNow("Demo")) return true;
    *error = "the Demo scene cannot be built";
    return false;
}

int RunHeadless(const CommandLineOptions& o, int64_t frames) {
    engine::HeadlessPlatform platform;
    engine::App app(&platform);
    std::string why;
    if (!LoadDemo(app, &why)) {
        std::cerr << "strumline: " << why << "\n";
        return 1;
    }
    const auto ran = app.RunFrames(frames < 0 ? INT64_MAX : frames, o.frameSec());
    engine::Log::Info("headless: ran " + std::to_string(ran) + " frames");
    return 0;
}

int RunDemo(const CommandLineOptions& o) {
    DemoScene::Register();
    if (!o.screenshot.empty()) {
        Screenshot::Options so;
        so.path = o.screenshot;
        so.frames = o.frames < 0 ? 2 : std::max<int64_t>(o.frames, 1);
        so.frameSec = o.frameSec();
        so.widthPx = o.windowWidth;
        so.heightPx = o.windowHeight;
        return Screenshot::Write(so, LoadDemo, std::cerr);
    }
    if (o.headless) return RunHeadless(o, o.frames);
    engine::SdlPlatform platform;
    std::string why;
    engine::SdlPlatform::Options window;
    window.width = o.windowWidth;
    window.height = o.windowHeight;
    if (!platform.Init(window, &why)) {
        const int64_t frames = o.frames < 0 ? kNoDisplayFrames : o.frames;
        engine::Log::Warning("no display (" + why + "): running headless for " + std::to_string(frames) +
                             " frames instead");
        return RunHeadless(o, frames);
    }
    engine::AudioSystem::UseHeadless(false);
    engine::App app(&platform);
    if (!LoadDemo(app, &why)) {
        std::cerr << "strumline: " << why << "\n";
        return 1;
    }
    for (int64_t n = 0; !app.quitRequested() && (o.frames < 0 || n < o.frames); ++n) app.Frame(platform.PaceFrame());
    return 0;
}

// A player's session keeps its log in the writable folder, headed with what a bug report
// needs; headless and screenshot runs (tests, tools, many at once) log to the console only.
void OpenSessionLog(const std::vector<std::string>& args) {
    const auto logPath = engine::AppPaths::DataDir() / "logs" / "strumline.log";
    std::error_code ec;
    std::filesystem::create_directories(logPath.parent_path(), ec);
    if (!engine::Log::OpenFile(logPath.string())) {
        engine::Log::Warning("cannot open the log file " + logPath.string());
        return;
    }
    std::string line = "strumline " STRUMLINE_VERSION " started:";
    for (const auto& a : args) {
        line += ' ';
        line += ConsoleText(a);
    }
    engine::Log::Info(line);
    engine::Log::Info("data folder " + engine::AppPaths::DataDir().string() + ", assets folder " +
                      engine::AppPaths::AssetsDir().string());
}

// What the engine opened, closed before exit, on the game's path and the demo's alike.
void ShutDownEngine() {
    // The services first, while the scene components that feed them still stand (the play
    // time is measured at quit); their last sends take about a second at most.
    ServiceClients::Shutdown();
    engine::SceneManager::Shutdown();
    ServiceClients::Shutdown();
    engine::Network::Shutdown();
    engine::AudioSystem::Shutdown();
    engine::FontEngine::Shutdown();
}

}  // namespace

int main(int argc, char** argv) {
    // Everything the run keeps lives here and goes, in order, when main returns.
    engine::World world;
    StartupTiming::Get();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto parsed = ParseCommandLine(args, &error);
    if (!parsed) {
        std::cerr << "strumline: " << error << " (strumline --help lists every flag)\n";
        return kUsageExitCode;
    }
    const CommandLineOptions& o = *parsed;
    if (o.help) {
        std::cout << CommandLineUsage();
        return 0;
    }
    engine::Log::SetConsoleLevel(o.verbose ? engine::Log::Level::Info : engine::Log::Level::Warning);
    // An error logged anywhere (a failed save, a damaged record or content) fails the run,
    // whatever the level's own result was.
    // Shared with the listener, which the world keeps until after main's locals are gone.
    const auto errorCount = std::make_shared<std::atomic<int>>(0);
    engine::Log::AddListener([errorCount](engine::Log::Level level, const std::string&) {
        if (level == engine::Log::Level::Error) ++*errorCount;
    });
    const std::atomic<int>& errors = *errorCount;
    engine::Device::SetTargetFrameRate(o.fps);
    if (o.quality >= 0) engine::QualitySettings::SetQualityLevel(o.quality);
    if (!o.dataDir.empty()) engine::AppPaths::SetDataDir(o.dataDir);
    if (!o.assetsDir.empty()) engine::AppPaths::SetAssetsDir(o.assetsDir);

    int code = 0;
    std::optional<ScratchDataDir> scratch;
    if (o.dumpPrefs) {
        code = DumpPrefs::Print(engine::AppPaths::DataDir(), std::cout);
    } else if (!o.contactSheet.empty()) {
        code = ContactSheet::Render(o.contactSheet, std::cerr);
    } else if (!o.popupGallery.empty()) {
        code = PopupGallery::Run(o.popupGallery, std::cout, std::cerr);
    } else if (o.listSongs) {
        code = GameLaunch::ListSongs(std::cout, std::cerr);
    } else {
        // The built-in player never plays into the player's record.
        if (o.autoplay && o.dataDir.empty()) {
            scratch.emplace("strumline-autoplay");
            if (scratch->path().empty()) {
                std::cerr << "strumline: --autoplay needs a writable folder: " << scratch->error()
                          << "; give one with --data-dir DIR\n";
                return 1;
            }
            engine::AppPaths::SetDataDir(scratch->path());
            std::cerr << "strumline: --autoplay without --data-dir plays in a fresh temporary folder ("
                      << scratch->path().string() << ", removed at exit), not in the player's record\n";
        }
        if (!o.headless && o.screenshot.empty()) OpenSessionLog(args);
        if (o.frameStats) engine::FrameStats::Start(o.frameSec());
        // The first content load would otherwise spend the key's PBKDF2 on the main thread.
        std::thread warmKey([] { Korvalin::Content::CryptoHelper::WarmContentKey(); });
        code = o.demo ? RunDemo(o) : GameLaunch::Run(o, std::cout, std::cerr);
        warmKey.join();
        if (o.frameStats) std::cout << engine::FrameStats::Report() << std::endl;
    }
    ShutDownEngine();
    if (code == 0 && errors > 0) {
        std::cerr << "strumline: " << errors << (errors == 1 ? " error was" : " errors were")
                  << " logged (see above); exiting with 1\n";
        code = 1;
    }
    return code;
}
