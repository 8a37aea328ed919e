/*
 * Plays input scripts in two ways: inside the test process, on a loaded "Game" scene whose lanes a
 * per-frame probe watches, and through the game binary, judged by its exit code, output, pictures
 * and saved record. The in-process fixture parses the text and hands it to PlayInputScript with an
 * app and a platform, headless or SDL. The binary fixture writes the script into the test's own
 * folder, runs the game from there and collects what it prints. Where one test runs the game
 * several times on one data folder, the order of the runs matters.
 */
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

#include <nlohmann/json.hpp>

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
#include "progress/Keys.h"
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
    // May stay empty, and then a frame does nothing. Tests capture their locals by reference, so
    // those must outlive the last frame run with the callback.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

class ScriptedInput : public ::testing::Test {
protected:
    // The order counts: the song is prepared and the scene registered before "Game" is loaded by
    // name, and the manager and the probe are fetched from the scene once it stands. A fatal
    // failure here skips the test body.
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
    void TearDown() override { RemoveTestFolder(m_dir); }

    // Plays the text to its end and returns PlayInputScript's code, or -1 if the text does not
    // parse. Without `on` it uses the fixture's own app; with it, a second App drives that
    // platform for this call only, while the loaded scene stays the same.
    int Play(const std::string& text, engine::Platform* on = nullptr) {
        std::string error;
        auto script = InputScript::Parse(text, &error);
        // ASSERT_TRUE works only in functions returning void, so the check is a soft one and the
        // return below does the stopping.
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
    // Holds a pointer to `platform`, so it must be declared after it: members are built in this
    // order and destroyed in reverse.
    engine::App app{&platform};
    GameManager* gm = nullptr;
    Probe* probe = nullptr;
};

TEST_F(ScriptedInput, PressesHoldTheirLaneOnTheGamesClock) {
    // Both platforms: the window's input comes back as SDL touch events.
    engine::SdlPlatform sdl;
    ASSERT_TRUE(sdl.Init(engine::SdlPlatform::Options::Offscreen()));
    // The casts give both pointers one type, without which the braced list would not compile.
    for (engine::Platform* on : {static_cast<engine::Platform*>(&platform), static_cast<engine::Platform*>(&sdl)}) {
        SCOPED_TRACE(on->IsHeadless() ? "headless" : "window");
        std::vector<int> leftFrames, rightFrames;
        int frame = 0;
        // Frames are counted from 0 again for each platform, so both runs are held to the same
        // numbers. The callback refers to this pass's locals and is replaced at the start of the
        // next pass.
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
        // The release at 1 s takes effect on frame 60 (1 x 60), so 59 is the last frame held. The
        // right lane's press starts on that same frame 60, and its release at 1.5 s leaves 89 as
        // its last.
        EXPECT_EQ(leftFrames.back(), 59);
        ASSERT_FALSE(rightFrames.empty());
        EXPECT_EQ(rightFrames.front(), 60);
        EXPECT_EQ(rightFrames.back(), 89);
    }
}

TEST_F(ScriptedInput, AnOpenPopupTakesTheTouchesAndItsButtonClosesIt) {
    bool pressedUnder = false;
    // Latches: a press in a single frame of the run is enough to set it for good.
    probe->onUpdate = [&] { pressedUnder = pressedUnder || Lane(false)->m_isPress || Lane(true)->m_isPress; };
    engine::Ref<NoticationPopup> popup =
        PopupHelper::CreateNoticationPopup(GameDataManager::MainCanvas()->transform(), "Network Error");
    // Script heights count upwards from the bottom: the middle is 1920 / 2 = 960, and 960 - 170
    // gives the 790 tapped below. The x of 540 is half of 1080.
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
    // The same point as the first tap under the popup. That it presses the left lane now shows
    // that the popup, not a badly chosen point, kept the earlier touch away.
    EXPECT_EQ(Play("at 0 tap 200 1200\n"), 0);
    EXPECT_TRUE(pressedAfter);
}

// The game binary with a script file: shots are written, a bad line stops it before it starts.
class ScriptedRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep runs going on at the same time, and tests within
        // one run, out of each other's folders.
        m_dir = TestTempBase() / ("strumline-script-run-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { RemoveTestFolder(m_dir); }

    struct Result {
        // Stays -1 when the command could not be started or did not exit normally.
        int code = -1;
        std::string output;
    };
    Result Run(const std::string& script) {
        return RunWith(script, "--headless --data-dir '" + (m_dir / "data").string() + "'");
    }
    Result RunWith(const std::string& script, const std::string& args) {
        const fs::path file = m_dir / "input.script";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game reads it. A later call in the same test overwrites the file.
        std::ofstream(file) << script;
        return Game(args + " --script '" + file.string() + "'");
    }
    // The game binary with these arguments, run in the test's folder; stdout and stderr together.
    Result Game(const std::string& args) {
        // The shell changes folder first, so relative names in a script, such as level.png, land
        // in the test's folder. `args` goes in as it is: callers must quote their own paths.
        const std::string cmd = "cd '" + m_dir.string() + "' && '" + STRUMLINE_BINARY_DIR +
                                "/strumline' --assets-dir '" + STRUMLINE_TEST_ASSETS_DIR + "' " + args + " 2>&1";
        Result r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        // Reads until the game closes its output; only then does pclose collect the exit status.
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

// The folder of a player past the tutorial, so the game opens on the menu.
void PastTheTutorial(const fs::path& data) {
    fs::create_directories(data);
    std::ofstream(data / "prefs.json") << "{\"" << Keys::Tutorial << "\": \"{\\\"_isShow\\\":true}\"}";
}

// The player's record, which is JSON text stored as a string inside the prefs JSON, hence two
// parses. Exceptions are off: a missing or broken prefs file, or one without the record, gives
// null, in which Song finds nothing.
nlohmann::json Prefs(const fs::path& data) {
    std::ifstream in(data / "prefs.json");
    const auto prefs = nlohmann::json::parse(in, nullptr, false);
    if (!prefs.is_object() || !prefs.contains(Keys::UserData)) return {};
    return nlohmann::json::parse(prefs[Keys::UserData].get<std::string>(), nullptr, false);
}

// The result points into `record`, so the caller must keep the record alive while using it.
const nlohmann::json* Song(const nlohmann::json& record, const std::string& name) {
    if (!record.contains("_playList")) return nullptr;
    for (const auto& s : record["_playList"])
        if (s["name"] == name) return &s;
    return nullptr;
}

TEST_F(ScriptedRun, TheMenuScriptPlaysEmberThroughTheMenuAndComesBackWithItsPictures) {
    PastTheTutorial(m_dir / "data");
    const fs::path script =
        fs::path(STRUMLINE_SHIPPED_ASSETS_DIR) / ".." / "tests" / "e2e" / "window" / "menu_play_ember.script";
    Result r =
        Game("--headless --autoplay --data-dir '" + (m_dir / "data").string() + "' --script '" + script.string() + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    // The built-in player's line for the level the script reached from the menu.
    const size_t at = r.output.find("{\"song\":\"Ember\"");
    ASSERT_NE(at, std::string::npos) << r.output;
    const auto level = nlohmann::json::parse(r.output.substr(at, r.output.find('\n', at) - at));
    EXPECT_EQ(level["result"], "complete");
    EXPECT_EQ(level["missed"], 0);
    // With none missed, each note must count as perfect or skipped; a hit of any other grade would
    // leave the sum short.
    EXPECT_EQ(level["perfect"].get<int>() + level["skipped"].get<int>(), level["notes"].get<int>());
    std::vector<uintmax_t> sizes;
    for (const char* shot : {"menu-before.png", "level.png", "result.png", "level-up.png", "menu-after.png"}) {
        SCOPED_TRACE(shot);
        ASSERT_TRUE(fs::exists(m_dir / shot));
        sizes.push_back(fs::file_size(m_dir / shot));
        EXPECT_GT(sizes.back(), 10000u);
    }
    // Relies on the order of the list above: first the menu before the level, last the menu after
    // it. Differing file sizes stand for differing pictures.
    EXPECT_NE(sizes.front(), sizes.back()) << "the menu after the level shows what it earned";
    // The result popup settled the run into the record before home led back to the menu.
    const auto record = Prefs(m_dir / "data");
    const auto* ember = Song(record, "Ember");
    ASSERT_NE(ember, nullptr) << record.dump();
    EXPECT_EQ((*ember)["bestScore"], level["score"]);
    EXPECT_EQ((*ember)["star"], 3);
}

TEST_F(ScriptedRun, AMenuScriptDragsTheListToReachACardBelowAndSaysWhatItCannotTap) {
    PastTheTutorial(m_dir / "data");
    const std::string args = "--headless --data-dir '" + (m_dir / "data").string() + "'";
    const std::string menu = "start menu\nwait scene MainMenu\n";
    Result below = RunWith(menu + "at 1 tap song Paper Lanterns favourite\n", args);
    EXPECT_EQ(below.code, 1);
    EXPECT_NE(
        below.output.find("line 3: the card of \"Paper Lanterns\" is off screen or covered (drag the list first)"),
        std::string::npos)
        << below.output;
    // The failed tap must leave no trace, or the next run's check on the same folder would prove
    // nothing.
    EXPECT_EQ(Song(Prefs(m_dir / "data"), "Paper Lanterns"), nullptr);

    // The finger moves from height 500 up to 800, which pulls the cards below into view; the tap
    // waits until 3 s.
    Result dragged = RunWith(menu +
                                 "at 1 drag 540 500 540 800 1\n"
                                 "at 3 tap song Paper Lanterns favourite\n"
                                 "at 3.5 quit\n",
                             args);
    EXPECT_EQ(dragged.code, 0) << dragged.output;
    const auto after = Prefs(m_dir / "data");
    const auto* lanterns = Song(after, "Paper Lanterns");
    ASSERT_NE(lanterns, nullptr) << "the favourite toggle saves at once";
    EXPECT_EQ((*lanterns)["isFavorites"], true);

    for (const auto& [script, error] : std::vector<std::pair<std::string, std::string>>{
             {menu + "at 1 tap song Nowhere play\n", "line 3: no song card \"Nowhere\" is shown"},
             {menu + "at 1 tap button ButtonNowhere\n", "line 3: no object named \"ButtonNowhere\" is shown"},
             {menu + "wait scene Nowhere\n", "line 3: waited 300 s for the scene Nowhere"},
         }) {
        SCOPED_TRACE(script);
        Result r = RunWith(script, args);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.output.find(error), std::string::npos) << r.output;
    }
    // The script already says "start menu", so adding --song is refused with 64, not the 1 of a
    // step that failed.
    EXPECT_EQ(RunWith(menu, args + " --song Ember").code, 64) << "the script picks the song";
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
    // Together with the checks above, this rules out stray files and repeated names: two entries
    // sharing a name would count 2 pictures for one file.
    EXPECT_EQ(pictures, static_cast<size_t>(std::distance(fs::directory_iterator(m_dir / "gallery"), {})));
    EXPECT_FALSE(fs::exists(m_dir / "data" / "prefs.json")) << "its sample record never reaches the player's folder";
}

}  // namespace
