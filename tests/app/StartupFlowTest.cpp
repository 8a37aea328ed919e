/*
 * Plays the game from its first scene without a display and checks which scenes load, after how
 * much game time, and what each run leaves in the data folder. The fixture's scene hook writes the
 * load order into m_scenes, and RunUntil steps the app at a fixed rate until a condition holds.
 * Download tests compare Manager's running attempt count with the value noted in SetUp, so they
 * can tell a cache hit from a transfer. Whether the tutorial is marked finished must be settled
 * before Start, because start-up chooses between the tutorial level and the menu by it. One
 * separate test needs no app and checks how content addresses are put together.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <mutex>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/scenes/GameLaunch.h"
#include "app/scenes/MainMenuScene.h"
#include "app/scenes/ServiceScene.h"
#include "content/FileHelper.h"
#include "content/Manager.h"
#include "content/SongsFactory.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "services/Development.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "services/ServiceClients.h"
#include "support/GameWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/LoadingPopup.h"
#include "ui/TransitionManager.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/PopupHelper.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/GameManager.h"
#include "gameplay/TutorialIngame.h"
#include "ui/popups/CompletePopup.h"
#include "engine/core/GameObject.h"
#include "support/ServeInBackground.h"

namespace fs = std::filesystem;

namespace {

// Game time moves in steps of this size whatever the wall clock does, so a tolerance of 0.1 s in
// the tests below is six frames.
constexpr float kDt = 1.f / 60.f;

// The game from its first scene, headless, on a fresh data folder.
class StartupFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data folder is replaced before a test starts the first scene, so no cached song or
        // saved progress from an earlier test can steer the run.
        m_dir = FreshGameWorld("startup-flow");
        engine::AudioSystem::UseHeadless(true);
        // Names are appended in load order, which lets a test compare the whole route and notice a
        // scene that loaded twice or out of turn.
        engine::SceneManager::sceneLoaded() = [this](const std::string& name) { m_scenes.push_back(name); };
        // The count is a running total that is not set back between tests, so tests compare
        // against this starting value instead of zero.
        m_attempts = Manager::attemptCount();
    }
    void TearDown() override {
        // The requested song and the failure handler are reached through static functions and
        // would carry over into the next test. One test's handler also refers to a local string,
        // which is gone by now.
        MainMenuScene::requestedSong().clear();
        LoadingPopup::onLoadingFail() = nullptr;
        Development::SetActiveLog(true);
        engine::Network::Shutdown();
        // The services' workers write in the data folder until they stop.
        ServiceClients::Shutdown(0);
        // With an error code the removal reports a failure instead of throwing, so a leftover file
        // does not fail the test.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // Registration comes first because the scene is then loaded by its name. The options reach the
    // scene through that registration.
    void Start(const ServiceScene::Options& options = {}) {
        ServiceScene::Register(options);
        engine::SceneManager::LoadSceneNow("Service");
    }
    // Frames until `done` holds or `seconds` of game time pass; while the loading screen
    // waits for a read, a transfer or a decode, a frame takes a display's time, as in a
    // headless run of the game.
    float RunUntil(const std::function<bool()>& done, float seconds) {
        // The condition is tested before each frame, so the result is 0 when it already holds and
        // otherwise a whole number of frames. Running out of time is not reported separately,
        // which is why callers check the condition again where it matters.
        float t = 0;
        while (!done() && t < seconds) {
            m_app.Frame(kDt);
            t += kDt;
            // The popup is looked up anew every frame because a scene change inside Frame can
            // destroy it.
            const LoadingPopup* popup = engine::SceneManager::FindObjectOfType<LoadingPopup>();
            // The 16667 microseconds match kDt, so game time and wall time advance together while
            // real work is pending. Without the pause, frames would use up the loading screen's
            // time limit before a worker or transfer had finished.
            if (popup && popup->isWaiting())
                std::this_thread::sleep_for(std::chrono::microseconds(16667));
            else if (engine::Network::RunningCount() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return t;
    }
    bool In(const char* scene) const { return engine::SceneManager::ActiveSceneName() == scene; }
    // Must run before Start. Without it the route leads to the tutorial level, with it to the
    // menu.
    void FinishTutorial() { UserDataHelper::Tutorial().SetIsShow(true); }
    // Start-up as a returning player, up to the menu.
    void ToMenu() {
        FinishTutorial();
        Start();
        // Twenty seconds of game time is only an upper limit; the loop ends on the first frame
        // after the menu became the active scene.
        RunUntil([this] { return In("MainMenu"); }, 20);
        ASSERT_TRUE(In("MainMenu"));
    }

    fs::path m_dir;
    // Declared before m_app, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the platform outlives the app.
    engine::HeadlessPlatform m_platform{540, 960};
    engine::App m_app{&m_platform};
    std::vector<std::string> m_scenes;
    int m_attempts = 0;
};

TEST_F(StartupFlowTest, ANewPlayerGoesFromStartUpToTheTutorialLevelOnEmber) {
    Start();
    // The tutorial has not been marked as finished here, and that alone sends the run to the level
    // instead of the menu.
    const float t = RunUntil([this] { return In("Game"); }, 20);
    EXPECT_EQ(m_scenes, (std::vector<std::string>{"Service", "Loading", "Game"}));
    // Start-up's 0.1 s, a cover of 0.6 s, the 2.4 s text animation (it starts as the
    // loading scene does) and the next cover.
    EXPECT_NEAR(t, 0.1f + 0.6f + 2.4f + 0.6f, 0.1f);
    ASSERT_TRUE(GameDataManager::SongInfoCurrent());
    EXPECT_EQ(GameDataManager::SongInfoCurrent()->name, "Ember");
    // Playing the song for the first time must leave an entry for it in the user data, found by
    // the song's Id.
    EXPECT_TRUE(UserDataHelper::UserData().GetSongInfo(GameDataManager::SongInfoCurrent()->Id)) << "entry saved";
    EXPECT_TRUE(GameDataManager::Audio());
    EXPECT_FALSE(GameDataManager::FileBinalys().empty());
    EXPECT_EQ(Manager::attemptCount(), m_attempts) << "the tutorial song is built in";
}

TEST_F(StartupFlowTest, APlayerWhoFinishedTheTutorialGoesToTheMenuAndStays) {
    ToMenu();
    // The condition never holds, so this runs three more seconds; a late second scene change would
    // then show up in m_scenes.
    RunUntil([] { return false; }, 3);
    EXPECT_EQ(m_scenes, (std::vector<std::string>{"Service", "Loading", "MainMenu"}));
    EXPECT_TRUE(GameDataManager::MainCanvas());
}

TEST_F(StartupFlowTest, ABuiltInSongFromTheMenuNeverDownloadsAndPlaysAfterItsSecond) {
    ToMenu();
    ASSERT_TRUE(MainMenuScene::PlaySong("Test Click"));
    const float t = RunUntil([this] { return In("Game"); }, 10);
    // One second of waiting plus the 0.6 s cover gives 1.6 s.
    EXPECT_NEAR(t, 1.f + 0.6f, 0.1f);
    EXPECT_EQ(Manager::attemptCount(), m_attempts);
    EXPECT_EQ(GameDataManager::SongInfoCurrent()->name, "Test Click");
    // An unknown name is refused through the return value, so callers can tell it from a song that
    // was accepted and fails later.
    EXPECT_FALSE(MainMenuScene::PlaySong("No Such Song"));
}

TEST_F(StartupFlowTest, ADownloadedSongIsCachedWholeAndPlayedFromTheCacheNextTime) {
    ToMenu();
    std::vector<std::string> status;
    ASSERT_TRUE(MainMenuScene::PlaySong("Glass Harbor"));
    RunUntil([this] { return In("Game"); }, 20);
    ASSERT_TRUE(In("Game"));
    // One attempt for one song: it was not in the fresh folder, and the transfer succeeded without
    // a retry.
    EXPECT_EQ(Manager::attemptCount(), m_attempts + 1);
    const auto cached = engine::AppPaths::ReadFile(m_dir / "glass_harbor.mp3");
    ASSERT_TRUE(cached);
    // Comparing every byte with the shipped asset catches a cache file that is cut short or
    // altered, which a check for existence would miss.
    EXPECT_EQ(*cached, *engine::AppPaths::ReadAsset("songs/glass_harbor.mp3"));
    // A name containing .tmp would mean that a half-written file was left beside the finished one.
    for (const auto& e : fs::directory_iterator(m_dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    // Goes back through the game's own transition, so the second play starts from the menu as a
    // player's would.
    TransitionManager::LoadMainMenuSnece();
    RunUntil([this] { return In("MainMenu"); }, 5);
    ASSERT_TRUE(MainMenuScene::PlaySong("Glass Harbor"));
    RunUntil([this] { return In("Game"); }, 20);
    EXPECT_TRUE(In("Game"));
    EXPECT_EQ(Manager::attemptCount(), m_attempts + 1) << "the second play reads the cache";
}

TEST_F(StartupFlowTest, ACachedSongThatDoesNotDecodeIsDeletedAndFetchedAgain) {
    // The file has the right name but is not audio, so a check for existence alone would accept
    // it. It is written before start-up, and the temporary stream closes it at the end of this
    // statement.
    std::ofstream(m_dir / "neon_tide.mp3") << "cut short by a crash";
    ToMenu();
    ASSERT_TRUE(MainMenuScene::PlaySong("Neon Tide"));
    RunUntil([this] { return In("Game"); }, 20);
    EXPECT_TRUE(In("Game"));
    // Exactly one transfer shows that the bad file did not count as a cache hit, and the
    // comparison below shows that its bytes were replaced.
    EXPECT_EQ(Manager::attemptCount(), m_attempts + 1);
    EXPECT_EQ(*engine::AppPaths::ReadFile(m_dir / "neon_tide.mp3"),
              *engine::AppPaths::ReadAsset("songs/neon_tide.mp3"));
}

TEST_F(StartupFlowTest, ChoosingAnUncachedSongCancelsOtherDownloads) {
    ToMenu();
    // Set by the first request's callback alone, so it stays false as long as that request is
    // cancelled or still pending.
    bool otherCalled = false;
    // A transfer that never ends: a file:// read of a pipe-less path would end; a
    // silent server does not.
    Manager::Instance()->OnDownloadFile(
        "http://10.255.255.1:9/never", [&](const std::shared_ptr<engine::WebRequest>&) { otherCalled = true; }, nullptr,
        60, false, 3, 0);
    // The data folder is fresh, so this song has to be downloaded, and starting that download is
    // what must drop the request above.
    ASSERT_TRUE(MainMenuScene::PlaySong("Iron Comet"));
    RunUntil([this] { return In("Game"); }, 20);
    EXPECT_TRUE(In("Game"));
    // Two more seconds give a callback that survived the cancelling a chance to arrive.
    RunUntil([] { return false; }, 2);
    EXPECT_FALSE(otherCalled);
}

TEST_F(StartupFlowTest, ASongThatCannotBeHadShowsLoadingFailThenTheMenu) {
    FinishTutorial();
    // The second option is the address of a folder that this test does not create, so a download
    // from it cannot succeed, and no server is needed.
    Start({"", FileHelper::FileUrl((m_dir / "no-server").string())});
    RunUntil([this] { return In("MainMenu"); }, 20);
    std::string failed;
    LoadingPopup::onLoadingFail() = [&](const std::string& name) { failed = name; };
    // Any value other than -1 would do; the check at the end can then tell that the failure path
    // reset it.
    GameDataManager::IdSongReviewCurrent() = 3;
    ASSERT_TRUE(MainMenuScene::PlaySong("Neon Tide"));
    // The screen keeps its status line until its time limit.
    const float t = RunUntil([&] { return !failed.empty(); }, 30);
    // The failure is announced when the loading screen's 20 s are up, not at the moment the
    // download itself fails.
    EXPECT_NEAR(t, 20.f, 0.1f);
    EXPECT_EQ(failed, "Neon Tide");
    NoticationPopup* note = PopupHelper::NotificationPopup().Get();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "Loading Fail");
    // Waiting for a further load, and not for the menu by name, avoids ending at once if the menu
    // is still the active scene.
    const size_t loads = m_scenes.size();
    const float back = RunUntil([&] { return m_scenes.size() > loads; }, 10);
    // The notice stays for 3 s and the cover takes 0.6 s, which makes 3.6 s until the menu loads.
    EXPECT_NEAR(back, 3.f + 0.6f, 0.1f);
    EXPECT_TRUE(In("MainMenu"));
    EXPECT_EQ(GameDataManager::IdSongReviewCurrent(), -1);
    EXPECT_FALSE(fs::exists(m_dir / "neon_tide.mp3")) << "nothing is cached from a failed download";
}

TEST_F(StartupFlowTest, TheLoadingSceneShowsItsTextsInTurnTwelveTimes) {
    FinishTutorial();
    Start();
    // Stops on the first frame in which the loading scene is active, early enough to catch the
    // texts from the beginning.
    RunUntil([this] { return In("Loading"); }, 5);
    LoadingPopup* popup = engine::SceneManager::FindObjectOfType<LoadingPopup>();
    ASSERT_NE(popup, nullptr);
    const std::vector<std::string> texts = popup->_texts;  // the popup goes with its scene
    ASSERT_EQ(texts.size(), 5u);
    std::vector<std::string> shown;
    RunUntil(
        [&] {
            // This test must come before popup is used: once the scene has changed, the pointer
            // refers to a destroyed object.
            if (!In("Loading")) return true;
            const engine::Text* line = popup->_loadingTmp.Get();
            const std::string now = line ? line->text() : std::string();
            // Only changes are recorded. Twelve texts in 2.4 s leave 0.2 s, or twelve frames, for
            // each, so looking once per frame cannot skip one.
            if (shown.empty() || shown.back() != now) shown.push_back(now);
            return false;
        },
        5);
    std::vector<std::string> expected;
    // Twelve steps over five texts are two full rounds and then the first two texts again.
    for (int i : {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}) expected.push_back(texts[static_cast<size_t>(i)]);
    ASSERT_FALSE(shown.empty());
    shown.erase(shown.begin());  // the line before the first text
    EXPECT_EQ(shown, expected);
}

TEST_F(StartupFlowTest, StartUpOutlivesItsSceneToLogTheRemoteValuesOfASlowFetch) {
    httplib::Server server;
    server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
        // The delay keeps the answer back until the service scene has been left, which is the case
        // under test.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        res.set_content(R"({"vog_test_value":"slow server"})", "application/json");
    });
    // The port is bound before the settings are written because they must contain it. Letting the
    // system choose avoids a clash with other processes.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving = ServeInBackground(server);
    const fs::path settings = m_dir / "settings.json";
    std::ofstream(settings) << R"({"remote_config_url":"http://127.0.0.1:)" << port << R"(/config"})";
    std::vector<std::string> lines;
    // Log lines can come from the services' worker threads while the test thread searches the
    // list, so both sides take this lock.
    std::mutex linesMutex;
    const int listener = engine::Log::AddListener([&](engine::Log::Level, const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    auto logged = [&](const std::string& text) {
        std::lock_guard lock(linesMutex);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    FinishTutorial();
    ServiceScene::Options options;
    options.settingsFile = settings.string();
    Start(options);
    // The fetch ends on the server's wall clock, not the game's.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The served JSON sets only the first of the four values in this line; the other three must
    // come from somewhere other than the answer.
    while (!logged("Get Remote Config ==>slow server,1,2,not setup variable") &&
           std::chrono::steady_clock::now() < end) {
        m_app.Frame(kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The listener refers to local variables, so it has to be removed before they go out of scope.
    engine::Log::RemoveListener(listener);
    // Stopping comes before joining, because the serving thread does not end while the server is
    // still listening.
    server.stop();
    serving.join();
    EXPECT_TRUE(logged("Get Remote Config ==>slow server,1,2,not setup variable"));
    // The hand-over takes about 0.7 s of game time, or 42 frames, which pass well within the 600
    // ms that the server waits.
    EXPECT_NE(m_scenes, std::vector<std::string>{"Service"}) << "the service scene handed over first";
}

// The second argument wins when it is not empty, then the first, and with both empty the result is
// a file address. Relative song addresses are joined to the content address, while a complete
// address stays as it is.
TEST(ContentUrl, TheFlagBeatsTheSettingsWhichBeatTheInstalledFolder) {
    EXPECT_EQ(ServiceScene::ContentUrl("http://a/songs", "http://b"), "http://b");
    EXPECT_EQ(ServiceScene::ContentUrl("http://a/songs", ""), "http://a/songs");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the address has this prefix.
    EXPECT_EQ(ServiceScene::ContentUrl("", "").rfind("file:///", 0), 0u);
    auto songs = SongsFactory::FromJson(
        R"({"songs": [{"id": 1, "songName": "A", "urlDownload": "a.mp3"},
                      {"id": 2, "songName": "B", "urlDownload": "https://cdn.example/b.mp3"}]})");
    // The trailing slash must not be doubled: the base ending in a slash and a.mp3 are joined with
    // one slash between them.
    songs->SetContentUrl("http://127.0.0.1:8000/");
    EXPECT_EQ(songs->Songs()[0]->URLDownLoad(), "http://127.0.0.1:8000/a.mp3");
    EXPECT_EQ(songs->Songs()[1]->URLDownLoad(), "https://cdn.example/b.mp3");
    // A second call replaces the first base instead of adding to it, and a base without a trailing
    // slash gets one.
    songs->SetContentUrl("file:///opt/songs");
    EXPECT_EQ(songs->Songs()[0]->URLDownLoad(), "file:///opt/songs/a.mp3");
}

}  // namespace

TEST_F(StartupFlowTest, ANewPlayerLearnsOnTheTutorialLevelAndGoesHomeFromItsResult) {
    Start();
    RunUntil([this] { return In("Game"); }, 20);
    ASSERT_TRUE(In("Game"));
    // A fixed seed keeps the random choices the same from run to run, so the star count below can
    // be checked exactly.
    GameManager::SetSeed(1);
    // Created only once the level is active, so that it belongs to the level's scene and is not
    // lost in an earlier scene change.
    engine::SceneManager::CreateGameObject("AutoPlayer")->AddComponent<AutoPlayer>();
    TutorialIngame* tutorial = GameManager::Instance()->Tutorial();
    ASSERT_NE(tutorial, nullptr);
    RunUntil([&] { return tutorial->gameObject()->activeSelf(); }, 2);
    ASSERT_NE(tutorial->m_tmpHint.Get(), nullptr);
    EXPECT_EQ(tutorial->m_tmpHint->text(), "Tap left to hit");
    // The limit is 200 s of game time. Frames are not slowed down unless something is loading, so
    // the level takes far less wall time.
    RunUntil([] { return engine::SceneManager::FindObjectOfType<CompletePopup>() != nullptr; }, 200);
    CompletePopup* result = engine::SceneManager::FindObjectOfType<CompletePopup>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(UserDataHelper::Tutorial().IsDone());
    EXPECT_EQ(GameManager::Instance()->Star(), 3);
    RunUntil([] { return false; }, 1.5f);
    // Calls the button's handler directly, without a simulated tap.
    result->OnHome();
    RunUntil([this] { return In("MainMenu"); }, 10);
    EXPECT_TRUE(In("MainMenu"));
    EXPECT_EQ(m_scenes.back(), "MainMenu");
}
