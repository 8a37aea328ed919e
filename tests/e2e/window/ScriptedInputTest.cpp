#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/ScriptRun.h"
#include "app/PopupGallery.h"
#include "app/scenes/GameLaunch.h"
#include "app/scenes/GameScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/ui/Canvas.h"
#include "gameplay/GameManager.h"
#include "gameplay/InputHandle.h"
#include "gameplay/UIHub.h"
#include "progress/GameDataManager.h"
#include "support/GameWorld.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/PopupHelper.h"
#include "support/TestDataDir.h"

// Input scripts on the real "Game" scene (Ember): their presses and taps arrive as device
// input and reach the lanes and the popups the way a finger's would.
namespace {

namespace fs = std::filesystem;

// Runs a callback every frame (what the test looks at while the script plays).
class Probe : public engine::Component {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

class ScriptedInput : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = FreshGameWorld("strumline-script");
        engine::AudioSystem::UseHeadless(true);
        std::string why;
        ASSERT_TRUE(GameLaunch::PrepareSong("Ember", &why)) << why;
        GameScene::Register();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        probe = engine::SceneManager::CreateGameObject("Probe")->AddComponent<Probe>();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    int Play(const std::string& text, engine::Platform* on = nullptr) {
        std::string error;
        auto script = InputScript::Parse(text, &error);
        EXPECT_TRUE(script) << error;
        if (!script) return -1;
        ScriptRun run;
        if (!on) return PlayInputScript(*script, app, platform, run, std::cerr);
        engine::App other(on);
        return PlayInputScript(*script, other, *on, run, std::cerr);
    }
    InputHandle* Lane(bool right) const {
        return right ? gm->m_uiHub->m_inputRight.Get() : gm->m_uiHub->m_inputLeft.Get();
    }

    fs::path m_dir;
    engine::HeadlessPlatform platform;
    engine::App app{&platform};
    GameManager* gm = nullptr;
    Probe* probe = nullptr;
};

TEST_F(ScriptedInput, PressesHoldTheirLaneOnTheGamesClock) {
    // Both platforms: the window's input comes back as SDL touch events.
    engine::SdlPlatform sdl;
    ASSERT_TRUE(sdl.Init(engine::SdlPlatform::Options::Offscreen()));
    for (engine::Platform* on : {static_cast<engine::Platform*>(&platform), static_cast<engine::Platform*>(&sdl)}) {
        SCOPED_TRACE(on->IsHeadless() ? "headless" : "window");
        std::vector<int> leftFrames, rightFrames;
        int frame = 0;
        probe->onUpdate = [&] {
            if (Lane(false)->m_isPress) leftFrames.push_back(frame);
            if (Lane(true)->m_isPress) rightFrames.push_back(frame);
            ++frame;
        };
        EXPECT_EQ(Play("at 0.5 press left\n"
                       "at 1 release left\n"
                       "at 1 press right\n"
                       "at 1.5 release right\n",
                       on),
                  0);
        // Frame 30 starts at 0.5 s of the game's clock; the press is there from that frame on.
        ASSERT_FALSE(leftFrames.empty());
        EXPECT_EQ(leftFrames.front(), 30);
        EXPECT_EQ(leftFrames.back(), 59);
        ASSERT_FALSE(rightFrames.empty());
        EXPECT_EQ(rightFrames.front(), 60);
        EXPECT_EQ(rightFrames.back(), 89);
    }
}

TEST_F(ScriptedInput, AnOpenPopupTakesTheTouchesAndItsButtonClosesIt) {
    bool pressedUnder = false;
    probe->onUpdate = [&] { pressedUnder = pressedUnder || Lane(false)->m_isPress || Lane(true)->m_isPress; };
    engine::Ref<NoticationPopup> popup =
        PopupHelper::CreateNoticationPopup(GameDataManager::MainCanvas()->transform(), "Network Error");
    ASSERT_TRUE(popup);
    // The OK button sits 170 layout units below the middle of the 1080 x 1920 layout.
    EXPECT_EQ(Play("at 0.3 tap 200 1200\n"
                   "at 0.4 press right\n"
                   "at 0.5 release right\n"
                   "at 0.6 tap 540 790\n"
                   "at 1 quit\n"),
              0);
    EXPECT_FALSE(pressedUnder) << "no touch reached the lanes under the popup";
    EXPECT_FALSE(popup) << "its OK button closed it";

    bool pressedAfter = false;
    probe->onUpdate = [&] { pressedAfter = pressedAfter || Lane(false)->m_isPress; };
    EXPECT_EQ(Play("at 0 tap 200 1200\n"), 0);
    EXPECT_TRUE(pressedAfter);
}

// The game binary with a script file: shots are written, a bad line stops it before it starts.
class ScriptedRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = TestTempBase() / ("strumline-script-run-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    struct Result {
        int code = -1;
        std::string output;
    };
    Result Run(const std::string& script) {
        const fs::path file = m_dir / "input.script";
        std::ofstream(file) << script;
        return Game("--headless --data-dir '" + (m_dir / "data").string() + "' --script '" + file.string() + "'");
    }
    // The game binary with these arguments, run in the test's folder; stdout and stderr together.
    Result Game(const std::string& args) {
        const std::string cmd = "cd '" + m_dir.string() + "' && '" + STRUMLINE_BINARY_DIR +
                                "/strumline' --assets-dir '" + STRUMLINE_TEST_ASSETS_DIR + "' " + args + " 2>&1";
        Result r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf{};
        while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
        const int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    fs::path m_dir;
};

TEST_F(ScriptedRun, TakesItsShotsAndQuits) {
    Result r = Run("at 0.5 press left\nat 1 shot level.png\nat 1.2 release left\nat 2 quit\nat 60 shot never.png\n");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_GT(fs::file_size(m_dir / "level.png"), 1000u);
    EXPECT_FALSE(fs::exists(m_dir / "never.png")) << "the run ended at quit";
}

TEST_F(ScriptedRun, ABadLineStopsTheRunNamingTheLine) {
    Result r = Run("at 0.5 press left\nat 1 shoot level.png\n");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("line 2: unknown command \"shoot\""), std::string::npos) << r.output;
}

}  // namespace

namespace {

TEST_F(ScriptedRun, ThePopupGalleryWritesOnePictureForEachKind) {
    Result r = Game("--headless --data-dir '" + (m_dir / "data").string() + "' --popup-gallery gallery");
    EXPECT_EQ(r.code, 0) << r.output;
    size_t pictures = 0;
    for (const auto& entry : PopupGallery::Entries()) {
        SCOPED_TRACE(entry.name);
        const fs::path png = m_dir / "gallery" / (entry.name + ".png");
        ASSERT_TRUE(fs::exists(png));
        EXPECT_GT(fs::file_size(png), 1000u);
        ++pictures;
    }
    EXPECT_EQ(pictures, static_cast<size_t>(std::distance(fs::directory_iterator(m_dir / "gallery"), {})));
    EXPECT_FALSE(fs::exists(m_dir / "data" / "prefs.json")) << "its sample record never reaches the player's folder";
}

}  // namespace
