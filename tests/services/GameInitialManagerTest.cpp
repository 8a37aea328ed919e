/*
 * Runs GameInitialManager from its settings text through to started services, and checks the
 * result by init counters, Development flags, the console object's active state and captured log
 * lines. Run creates a manager, hands it the settings and console object, and steps a chosen
 * number of frames, since start-up is spread over time. Line searches the captured log by
 * substring; the indexes it returns also prove order. The init counters are static and carry over
 * between runs, so tests compare them with values read beforehand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "services/AdHelper.h"
#include "services/AppsFlyerService.h"
#include "services/Development.h"
#include "services/FirebaseManager.h"
#include "services/GameInitialManager.h"
#include "services/UserPropertiesTracker.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "services/ServiceClients.h"
#include "support/GameWorld.h"

using Korvalin::Utils::InitialSettingData;

namespace {

class GameInitialManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = FreshGameWorld("initial");
        engine::SceneManager::RegisterScene("Service", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("Service");
        // The tests look for development lines, and one of them turns these off through its
        // settings, so the switch is put back on here and again in TearDown.
        Development::SetActiveLog(true);
        m_listener = engine::Log::AddListener([this](engine::Log::Level, const std::string& line) {
            // The services' workers log too, from their own threads.
            std::lock_guard lock(m_linesLock);
            m_lines.push_back(line);
        });
        engine::SceneManager::CreateGameObject("Services")->AddComponent<UserPropertiesTracker>();
        engine::SceneManager::CreateGameObject("Attribution")->AddComponent<AppsFlyerService>();
        m_console = engine::SceneManager::CreateGameObject("Console");
    }
    void TearDown() override {
        // The listener refers to this fixture's lock and line list, so it is detached while both
        // still exist.
        engine::Log::RemoveListener(m_listener);
        Development::SetActiveLog(true);
        // The services' workers write in the data folder until they stop.
        ServiceClients::Shutdown(0);
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        std::filesystem::remove_all(m_dir, ec);
    }
    // Starts a manager with that settings text (none: the file was missing) and runs
    // `frames` frames.
    GameInitialManager* Run(std::optional<std::string> settings, int frames) {
        auto* gim = engine::SceneManager::CreateGameObject("GameInitialManager")->AddComponent<GameInitialManager>();
        // An empty optional and the text "null" are different inputs, although both end in the
        // error path.
        gim->settingJson = std::move(settings);
        gim->gmCommand = m_console;
        for (int i = 0; i < frames; ++i) m_app.Frame(1.f / 60.f);
        return gim;
    }
    // Index of the first line from `from` on that holds `text`, or -1.
    int Line(const std::string& text, size_t from = 0) {
        // Workers may append while the test searches, so the scan holds the same lock as the
        // listener.
        std::lock_guard lock(m_linesLock);
        for (size_t i = from; i < m_lines.size(); ++i)
            if (m_lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    std::filesystem::path m_dir;
    engine::App m_app;
    std::mutex m_linesLock;
    std::vector<std::string> m_lines;
    int m_listener = 0;
    engine::GameObject* m_console = nullptr;
};

// Must match the logged message letter for letter, odd spelling included, because Line does a
// plain substring search.
constexpr const char* kSkipped =
    "GameInitialManager->Vog Cannot Initial any Service dueto Error setting Json, please drag "
    "BuildGame/BuildSetting.json to GameInitialManager->settingJson";

TEST_F(GameInitialManagerTest, ServicesStartInOrderAfterATenthOfASecond) {
    const int ads = AdHelper::initializeCount(), attribution = AppsFlyerService::initCount(),
              firebase = FirebaseManager::initCount();
    GameInitialManager* gim = Run("{\"enable_gm_tool\": true, \"ironsrc_android_key\": \"k\"}", 1);
    // At start: the analytics SDK only, and the console hidden.
    EXPECT_EQ(FirebaseManager::initCount(), firebase + 1);
    EXPECT_EQ(AdHelper::initializeCount(), ads);
    EXPECT_FALSE(m_console->activeSelf());
    EXPECT_FALSE(Development::isDeveloperTools());
    // Together with the frame inside Run this makes five frames, about 0.083 s, still short of the
    // 0.1 s wait. Four more bring it to nine, 0.15 s, by which time the services must have
    // started.
    for (int i = 0; i < 4; ++i) m_app.Frame(1.f / 60.f);
    EXPECT_EQ(AdHelper::initializeCount(), ads) << "0.1 s has not passed";
    for (int i = 0; i < 4; ++i) m_app.Frame(1.f / 60.f);
    EXPECT_TRUE(gim->isInitFinished());
    EXPECT_EQ(AdHelper::initializeCount(), ads + 1);
    EXPECT_EQ(AppsFlyerService::initCount(), attribution + 1);
    EXPECT_TRUE(m_console->activeSelf());
    EXPECT_TRUE(Development::isDeveloperTools()) << "the developer shortcuts come with the console";
    const int begin = Line("GameInitialManager->GameInitialManager:InitialService");
    const int adsLine = Line("Ads - ");
    const int attributionLine = Line("Appsflyer Init:");
    const int end = Line("GameInitialManager->Finish Initilal all third party services");
    // Line gives -1 for a missing text. With begin at least 0 and every later index strictly
    // greater than the one before, the chain proves that the four lines exist as well as their
    // order.
    EXPECT_GE(begin, 0);
    EXPECT_LT(begin, adsLine);
    EXPECT_LT(adsLine, attributionLine);
    EXPECT_LT(attributionLine, end);
    EXPECT_EQ(Line(kSkipped), -1);
}

TEST_F(GameInitialManagerTest, SettingsThatCannotBeReadSkipEveryServiceButTheAnalyticsSdk) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        bool exception;
    };
    // A missing file and "null" are reported without an exception, while truncated JSON and a
    // string where a bool belongs go through the exception path. The last field of a case holds
    // that difference.
    for (const auto& c : {Case{"missing file", std::nullopt, false}, Case{"null", "null", false},
                          Case{"broken", "{\"enable_gm_tool\": tru", true},
                          Case{"wrong kind", "{\"enable_log_analytics\": \"no\"}", true}}) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(m_linesLock);
            // Lines of the previous case would satisfy the searches below, so the log is emptied
            // under the lock first.
            m_lines.clear();
        }
        const int ads = AdHelper::initializeCount(), firebase = FirebaseManager::initCount();
        GameInitialManager* gim = Run(c.text, 10);
        EXPECT_TRUE(gim->errorConfig);
        EXPECT_FALSE(gim->InitSettingData());
        // The analytics SDK starts before the settings matter, so its count goes up even here,
        // while the ads count must not move.
        EXPECT_EQ(FirebaseManager::initCount(), firebase + 1);
        EXPECT_EQ(AdHelper::initializeCount(), ads);
        EXPECT_GE(Line(kSkipped), 0);
        EXPECT_EQ(Line("Vog GameInitialManager Exception:") >= 0, c.exception);
        EXPECT_TRUE(Development::isActiveLog()) << "logging stays on";
        EXPECT_FALSE(m_console->activeSelf());
        engine::Destroy(gim->gameObject());
        // A frame after Destroy lets the removal take effect, so the next case starts without the
        // old manager.
        m_app.Frame(1.f / 60.f);
    }
}

TEST_F(GameInitialManagerTest, AnEmptyObjectGivesEveryDefault) {
    GameInitialManager* gim = Run("{}", 10);
    // An empty object is valid settings, unlike "null": InitSettingData holds a value and start-up
    // runs to its end.
    ASSERT_TRUE(gim->InitSettingData());
    const InitialSettingData& d = *gim->InitSettingData();
    EXPECT_EQ(d.android_project_android_name, "BuildGame");
    EXPECT_EQ(d.ios_build_version, "1.0.0");
    EXPECT_TRUE(d.is_banner_active);
    EXPECT_TRUE(d.enable_log_analytics);
    EXPECT_FALSE(d.enable_gm_tool);
    EXPECT_EQ(d.ironsrc_android_key, "");
    EXPECT_EQ(d.content_url, "");
    EXPECT_TRUE(Development::isActiveLog());
    EXPECT_FALSE(m_console->activeSelf());
    EXPECT_GE(Line("GameInitialManager->Finish Initilal all third party services"), 0);
}

TEST_F(GameInitialManagerTest, TheShippedSettingsParseAndTurningLogsOffSilencesDevelopmentLines) {
    auto shipped = engine::AppPaths::ReadAsset("BuildGame/BuildSetting.json");
    ASSERT_TRUE(shipped);
    // ReadAsset yields raw contents, so they are copied into a string for the parser. Parsing the
    // real asset catches a settings file that no longer fits the reader.
    auto parsed = InitialSettingData::FromJson(std::string(shipped->begin(), shipped->end()));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->android_product_name, "Strumline");

    GameInitialManager* gim =
        Run("{\"enable_log_analytics\": false, \"unknown_key\": 5, \"appsflyer_dev_key\": \"dev\"}", 10);
    ASSERT_TRUE(gim->InitSettingData());
    // The key after unknown_key still arrives, which shows that an unrecognised entry is skipped
    // and does not abort parsing.
    EXPECT_EQ(gim->InitSettingData()->appsflyer_dev_key, "dev");
    EXPECT_FALSE(Development::isActiveLog());
    EXPECT_FALSE(gim->IsCanShowLog());
    // Services still start; only their development lines and ShowLog are quiet from the
    // moment the settings turn them off. The dependency check answers from a worker, so
    // its line may come before that moment on a busy machine: count only what follows.
    const int off = Line("Appsflyer Init:");
    ASSERT_GE(off, 0) << "engine lines are not development lines";
    // Thirty frames, half a second of game time, give late start-up lines a chance to appear
    // before their absence is checked.
    for (int i = 0; i < 30; ++i) m_app.Frame(1.f / 60.f);
    EXPECT_EQ(Line("GameInitialManager->", static_cast<size_t>(off)), -1);
    // This search covers the log from its beginning, because ads start after the settings have
    // already switched development lines off.
    EXPECT_EQ(Line("Ads - "), -1);
}

TEST_F(GameInitialManagerTest, RemoteConfigHooksSetTheDefaultsAndLogTheFetchedValues) {
    GameInitialManager* gim = Run("{}", 1);
    // The hooks are called by hand in a deliberate order: a fetch result before the defaults
    // exist, then the dependency result that sets them, then a second fetch result. The first
    // prints empty and zero values, the last prints "default value,1,2,not setup variable".
    FirebaseManager::onRemoteConfigFetchComplete()(false);
    FirebaseManager::onCheckFirebaseDependencyFinish()(true);
    FirebaseManager::onRemoteConfigFetchComplete()(false);
    EXPECT_GE(Line("GameInitialManager->OnRemoteConfigFetchComplete:False"), 0);
    EXPECT_GE(Line("GameInitialManager->SetDefaultValueForRemoteConfig"), 0);
    EXPECT_GE(Line("Get Remote Config ==>,0,0,"), 0) << "a fetch before the defaults shows none";
    EXPECT_GE(Line("Get Remote Config ==>default value,1,2,not setup variable"), 0);
    engine::Destroy(gim->gameObject());
    m_app.Frame(1.f / 60.f);
    // The static hook must be empty after the manager is gone; otherwise a later fetch would call
    // into a destroyed object.
    EXPECT_FALSE(FirebaseManager::onRemoteConfigFetchComplete()) << "unsubscribed when disabled";
}

}  // namespace
