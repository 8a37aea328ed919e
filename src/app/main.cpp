#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ContactSheet.h"
#include "app/DumpPrefs.h"
#include "app/scenes/DemoScene.h"
#include "app/scenes/GameLaunch.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/net/Network.h"
#include "engine/platform/FontEngine.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/storage/AppPaths.h"

namespace {

// Frames a headless run takes when there is no display and none were asked for.
constexpr int64_t kNoDisplayFrames = 300;

int64_t RunHeadless(const CommandLineOptions& o, int64_t frames) {
    engine::HeadlessPlatform platform;
    engine::App app(&platform);
    return app.RunFrames(frames < 0 ? INT64_MAX : frames, 1.f / static_cast<float>(o.fps));
}

int Screenshot(const CommandLineOptions& o) {
    engine::SdlPlatform platform;
    const auto po = engine::SdlPlatform::Options::Offscreen();
    std::string error;
    if (!platform.Init(po, &error)) {
        std::cerr << "strumline: cannot open a renderer for the screenshot: " << error << "\n";
        return 1;
    }
    engine::App app(&platform);
    const int64_t frames = o.frames < 0 ? 2 : std::max<int64_t>(o.frames, 1);
    app.RunFrames(frames, 1.f / static_cast<float>(o.fps));
    if (!platform.SaveScreenshot(o.screenshot, &error)) {
        std::cerr << "strumline: cannot write " << o.screenshot << ": " << error << "\n";
        return 1;
    }
    engine::Log::Info("screenshot: wrote " + o.screenshot + " after " + std::to_string(frames) + " frames");
    return 0;
}

// What the engine opened, closed before exit, on the game's path and the demo's alike.
void ShutDownEngine() {
    engine::SceneManager::Shutdown();
    engine::Network::Shutdown();
    engine::AudioSystem::Shutdown();
    engine::FontEngine::Shutdown();
}

}  // namespace

int main(int argc, char** argv) {
    if (auto code = DumpPrefs::RunIfAsked(argc, argv, std::cout, std::cerr)) return *code;
    if (auto code = ContactSheet::RunIfAsked(argc, argv, std::cerr)) return *code;
    std::vector<std::string> args(argv + 1, argv + argc);
    // --autoplay[=MODE] is the level's own flag (GameLaunch); everything else is checked here.
    std::vector<std::string> checked;
    for (const auto& a : args)
        if (a != "--autoplay" && a.rfind("--autoplay=", 0) != 0) checked.push_back(a);
    std::string error;
    auto parsed = ParseCommandLine(checked, &error);
    if (!parsed) {
        std::cerr << "strumline: " << error << "\n" << CommandLineUsage();
        return 2;
    }
    const CommandLineOptions o = *parsed;
    if (o.help) {
        std::cout << CommandLineUsage();
        return 0;
    }
    engine::Device::SetTargetFrameRate(o.fps);
    if (!o.dataDir.empty()) engine::AppPaths::SetDataDir(o.dataDir);
    if (!o.assetsDir.empty()) engine::AppPaths::SetAssetsDir(o.assetsDir);
    // A player's session keeps its log in the writable folder; headless and screenshot runs
    // (tests, tools, many at once) log to the console only.
    if (!o.headless && o.screenshot.empty()) {
        const auto logPath = engine::AppPaths::DataDir() / "logs" / "strumline.log";
        std::error_code ec;
        std::filesystem::create_directories(logPath.parent_path(), ec);
        if (!engine::Log::OpenFile(logPath.string()))
            engine::Log::Warning("cannot open the log file " + logPath.string());
    }
    if (!o.demo) {
        // The level, on the tutorial song unless another is named.
        std::vector<std::string> gameArgs = args;
        if (std::find(args.begin(), args.end(), "--song") == args.end() &&
            std::find(args.begin(), args.end(), "--list-songs") == args.end()) {
            gameArgs.push_back("--song");
            gameArgs.push_back(GameLaunch::kDefaultSong);
        }
        std::vector<char*> gameArgv{argv[0]};
        for (auto& a : gameArgs) gameArgv.push_back(a.data());
        if (auto code =
                GameLaunch::RunIfAsked(static_cast<int>(gameArgv.size()), gameArgv.data(), std::cout, std::cerr)) {
            ShutDownEngine();
            return *code;
        }
    }
    DemoScene::Register();
    engine::SceneManager::LoadSceneNow("Demo");

    int code = 0;
    if (!o.screenshot.empty()) {
        code = Screenshot(o);
    } else if (o.headless) {
        const auto ran = RunHeadless(o, o.frames);
        engine::Log::Info("headless: ran " + std::to_string(ran) + " frames");
    } else {
        engine::SdlPlatform platform;
        engine::SdlPlatform::Options po;
        std::string why;
        if (!platform.Init(po, &why)) {
            engine::Log::Warning("no display (" + why + "): running headless for " +
                                 std::to_string(o.frames < 0 ? kNoDisplayFrames : o.frames) + " frames instead");
            RunHeadless(o, o.frames < 0 ? kNoDisplayFrames : o.frames);
        } else {
            engine::AudioSystem::UseHeadless(false);
            engine::App app(&platform);
            int64_t n = 0;
            while (!app.quitRequested() && (o.frames < 0 || n < o.frames)) {
                app.Frame(platform.PaceFrame());
                ++n;
            }
        }
    }
    ShutDownEngine();
    return code;
}
