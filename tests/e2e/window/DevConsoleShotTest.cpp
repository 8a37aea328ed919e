/*
 * Runs one long pass through the SDL platform, offscreen and with headless audio. Input is
 * injected into the platform and takes effect in the frame run after it, so injections and frames
 * alternate throughout. The result is read twice: from the live console and lane objects, and from
 * a screenshot that is saved, decoded again and sampled pixel by pixel. Network, service clients
 * and scenes are shut down explicitly at the end, before the test's folder is removed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/scenes/ServiceScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/net/Network.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "gameplay/GameManager.h"
#include "gameplay/InputHandle.h"
#include "gameplay/UIHub.h"
#include "services/DevConsoleWindow.h"
#include "services/ServiceClients.h"
#include "support/GameWorld.h"

// The developer console in the real window, from start-up with enable_gm_tool set: opened
// with its key on the level, it keeps a finger off the lanes, runs a typed command, and is
// drawn over the scene (the picture is kept at build/tests/dev-console.png to look at).
namespace {

namespace fs = std::filesystem;
using engine::InjectedInput;
using engine::KeyCode;

constexpr float kDt = 1.f / 60.f;

TEST(DevConsoleShot, OpenOnTheLevelItTakesTheInputAndDrawsOverTheScene) {
    const fs::path dir = FreshGameWorld("console-shot");
    engine::AudioSystem::UseHeadless(true);
    std::ofstream(dir / "settings.json") << "{\"enable_gm_tool\": true}";
    engine::SdlPlatform platform;
    ASSERT_TRUE(platform.Init(engine::SdlPlatform::Options::Offscreen()));
    engine::App app(&platform);
    ServiceScene::Register({(dir / "settings.json").string(), {}});
    engine::SceneManager::LoadSceneNow("Service");
    // Gives null until the game manager and its hub exist, so the loop below can ask on every
    // frame while scenes are still loading.
    auto lane = [] {
        GameManager* gm = GameManager::Instance();
        return gm && gm->m_uiHub ? gm->m_uiHub->m_inputLeft.Get() : nullptr;
    };
    // Waits at most 1800 frames, which is 30 seconds of game time, and stops as soon as the level
    // and its left lane are there.
    for (int i = 0; i < 60 * 30 && !(engine::SceneManager::ActiveSceneName() == "Game" && lane()); ++i) {
        app.Frame(kDt);
        // Frames run faster than real time, so a short real pause gives running requests a chance
        // to finish before the frames are used up.
        if (engine::Network::RunningCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(lane()) << "the tutorial level is up";
    app.RunFrames(30, kDt);
    auto* console = engine::SceneManager::FindObjectOfType<DevConsoleWindow>();
    ASSERT_NE(console, nullptr);

    // Press and release get a frame each, so that the key is seen down before it goes up.
    auto key = [&](KeyCode k) {
        platform.Inject({InjectedInput::Type::KeyDown, 0, {}, k, {}});
        app.Frame(kDt);
        platform.Inject({InjectedInput::Type::KeyUp, 0, {}, k, {}});
        app.Frame(kDt);
    };
    key(DevConsoleWindow::kToggleKey);
    ASSERT_TRUE(console->isOpen());
    bool pressed = false;
    platform.Inject({InjectedInput::Type::FingerDown, 0, {120, 300}, KeyCode::None, {}});
    for (int i = 0; i < 3; ++i) {
        app.Frame(kDt);
        // Gathers over all three frames, so a press that lasted only one of them is still caught.
        pressed = pressed || lane()->m_isPress;
    }
    platform.Inject({InjectedInput::Type::FingerUp, 0, {120, 300}, KeyCode::None, {}});
    app.RunFrames(3, kDt);
    EXPECT_FALSE(pressed) << "a press in the console never reaches a lane";

    // The text gets its own frame before Return, so the command is in the input line when it is
    // submitted.
    platform.Inject({InjectedInput::Type::Text, 0, {}, KeyCode::None, "help"});
    app.Frame(kDt);
    key(KeyCode::Return);
    app.RunFrames(2, kDt);
    const auto& lines = console->shownLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const DevConsole::Line& l) {
        return l.text.find("Quality: Change current quality settings.") != std::string::npos;
    }));

    const std::string png = std::string(STRUMLINE_BINARY_DIR) + "/tests/dev-console.png";
    std::string why;
    ASSERT_TRUE(platform.SaveScreenshot(png, &why)) << why;
    auto image = engine::ImageCodec::DecodeFile(png, &why);
    ASSERT_TRUE(image) << why;
    // The window's dark panel covers the top half; the level shows below it. Light text
    // lines cross the panel.
    auto at = [&](int x, int y) {
        // Four bytes per pixel, row after row; the alpha byte is left out.
        const uint8_t* p = &image->rgba[(static_cast<size_t>(y) * static_cast<size_t>(image->width) + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    int light = 0, panel = 0;
    // Every second pixel both ways makes 230 rows of 260, or 59800 samples. More than 30000 dark
    // ones therefore means over half of the area is panel. Pixels between the two limits count as
    // neither.
    for (int y = 40; y < 500; y += 2)
        for (int x = 10; x < 530; x += 2) {
            const auto c = at(x, y);
            if (c[0] > 180 && c[1] > 180 && c[2] > 180) ++light;
            if (std::max({c[0], c[1], c[2]}) < 40) ++panel;
        }
    EXPECT_GT(light, 300) << "text is drawn";
    EXPECT_GT(panel, 30000) << "the panel is drawn";

    key(DevConsoleWindow::kToggleKey);
    EXPECT_FALSE(console->isOpen());
    engine::Network::Shutdown();
    ServiceClients::Shutdown(0);
    engine::SceneManager::Shutdown();
    std::error_code ec;
    // With an error code passed in, a folder that cannot be removed does not throw and fail the
    // test.
    fs::remove_all(dir, ec);
}

}  // namespace
