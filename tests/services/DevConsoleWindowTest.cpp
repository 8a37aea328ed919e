#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/OverlayInput.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "services/DevConsole.h"
#include "services/DevConsoleWindow.h"
#include "services/Development.h"
#include "services/GameInitialManager.h"
#include "services/ServiceClients.h"
#include "support/GameWorld.h"

// The console window behind start-up's switch, driven as a developer would: keys and
// typed text through the platform, the way the device delivers them.
namespace {

using engine::InjectedInput;
using engine::KeyCode;

class DevConsoleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = FreshGameWorld("console-window");
        engine::SceneManager::RegisterScene("Service", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("Service");
    }
    void TearDown() override {
        ServiceClients::Shutdown(0);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Start-up with that settings text, run until it has applied the console's switch.
    void Start(const std::string& settings) {
        engine::GameObject* object = engine::SceneManager::CreateGameObject("GMCommand");
        window = object->AddComponent<DevConsoleWindow>();
        auto* gim = engine::SceneManager::CreateGameObject("GameInitialManager")->AddComponent<GameInitialManager>();
        gim->settingJson = settings;
        gim->gmCommand = object;
        for (int i = 0; i < 20 && !gim->isInitFinished(); ++i) Frame();
        ASSERT_TRUE(gim->isInitFinished());
    }
    void Frame() { app.Frame(1.f / 60.f); }
    // A key goes down in one frame and up in the next; returns whether the game saw it go down.
    bool Key(KeyCode key) {
        platform.Inject({InjectedInput::Type::KeyDown, 0, {}, key, {}});
        Frame();
        const bool seen = engine::Input::GetKeyDown(key);
        platform.Inject({InjectedInput::Type::KeyUp, 0, {}, key, {}});
        Frame();
        return seen;
    }
    void Type(const std::string& text) {
        platform.Inject({InjectedInput::Type::Text, 0, {}, KeyCode::None, text});
        Frame();
    }
    bool Shows(const std::string& text) const {
        const auto& lines = window->shownLines();
        return std::any_of(lines.begin(), lines.end(), [&](const DevConsole::Line& l) { return l.text == text; });
    }

    std::filesystem::path m_dir;
    engine::HeadlessPlatform platform;
    engine::App app{&platform};
    DevConsoleWindow* window = nullptr;
};

TEST_F(DevConsoleWindowTest, WithoutTheSettingItStaysHiddenAndTakesNoInput) {
    Start("{}");
    EXPECT_FALSE(window->gameObject()->activeSelf());
    EXPECT_FALSE(Development::isDeveloperTools());
    EXPECT_TRUE(Key(DevConsoleWindow::kToggleKey)) << "the key is the game's";
    Type("Quality 1");
    EXPECT_TRUE(Key(KeyCode::Return));
    EXPECT_FALSE(window->isOpen());
    EXPECT_FALSE(engine::OverlayInput::capturing());
    EXPECT_TRUE(DevConsole::Get().history().empty());
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 5);
}

TEST_F(DevConsoleWindowTest, ATypedCommandRunsAndItsTextShowsInTheLogView) {
    Start("{\"enable_gm_tool\": true}");
    ASSERT_TRUE(window->gameObject()->activeSelf());
    EXPECT_TRUE(Development::isDeveloperTools());
    Key(DevConsoleWindow::kToggleKey);
    ASSERT_TRUE(window->isOpen());

    Type("Quality 2");
    EXPECT_FALSE(Key(KeyCode::Return)) << "the console's keys never reach the game";
    Frame();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(Shows("> Quality 2"));
    EXPECT_TRUE(Shows("Quality now set to: Simple (2)"));
    EXPECT_TRUE(window->commandLine.empty());

    // A finger on the console is the console's.
    platform.Inject({InjectedInput::Type::FingerDown, 0, {100, 100}, KeyCode::None, {}});
    Frame();
    EXPECT_EQ(engine::Input::touchCount(), 0);
    platform.Inject({InjectedInput::Type::FingerUp, 0, {100, 100}, KeyCode::None, {}});
    Frame();
    Frame();  // the click took the keyboard off the command line; it comes back a frame later

    // Tab completes the command word, Up brings the last line back.
    Type("checkq");
    Key(KeyCode::Tab);
    EXPECT_EQ(window->commandLine, "CheckQuality ");
    Key(KeyCode::Return);
    Frame();
    EXPECT_TRUE(Shows("Simple (2)"));
    Key(KeyCode::Up);
    Key(KeyCode::Up);
    EXPECT_EQ(window->commandLine, "Quality 2");
    Key(KeyCode::Down);
    EXPECT_EQ(window->commandLine, "CheckQuality ");

    // The level and text filters narrow the view.
    engine::Log::Warning("a warning line");
    window->showLevel = {false, true, true};
    Frame();
    EXPECT_TRUE(Shows("a warning line"));
    EXPECT_FALSE(Shows("Simple (2)"));
    window->showLevel = {true, true, true};
    window->filter = "now set";
    Frame();
    EXPECT_TRUE(Shows("Quality now set to: Simple (2)"));
    EXPECT_FALSE(Shows("a warning line"));

    // The toggle key closes it, types nothing, and gives the keys back to the game.
    Key(DevConsoleWindow::kToggleKey);
    EXPECT_FALSE(window->isOpen());
    EXPECT_FALSE(engine::OverlayInput::capturing());
    EXPECT_EQ(window->commandLine.find('`'), std::string::npos);
    EXPECT_TRUE(Key(KeyCode::Return));
}

}  // namespace
