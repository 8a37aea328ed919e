/*
 * Starts the services through GameInitialManager from a settings text and checks the state each
 * one reaches. StartUp creates the components and hands over the JSON; the start-up itself
 * proceeds in the frames pumped afterwards. One test sends every service to a loopback server and
 * follows an event to it, the other uses the shipped settings and expects the defaults to stand
 * without a fetch.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServiceFixture.h"
#include "ServiceServer.h"
#include "engine/core/GameObject.h"
#include "services/AnalyticService.h"
#include "services/AppsFlyerService.h"
#include "services/GameInitialManager.h"
#include "services/UserPropertiesTracker.h"

namespace {

class ServiceStartupTest : public ServiceFixture {
protected:
    GameInitialManager* StartUp(const std::string& settings) {
        SwitchedOnManager();
        engine::SceneManager::CreateGameObject("Services")->AddComponent<UserPropertiesTracker>();
        engine::SceneManager::CreateGameObject("Attribution")->AddComponent<AppsFlyerService>();
        auto* gim = engine::SceneManager::CreateGameObject("GameInitialManager")->AddComponent<GameInitialManager>();
        // Set after AddComponent, so the text has to be in place before the first pumped frame,
        // and code that runs on adding the component cannot see it yet.
        gim->settingJson = settings;
        return gim;
    }
};

TEST_F(ServiceStartupTest, TheBuildSettingsPointEveryServiceAtItsServerAndStartUpLogsTheFetchedValues) {
    ServiceServer server;
    server.configBody = R"({"vog_test_value":"from server","default_max_games_between_interstitial_ads":4})";
    StartUp(nlohmann::json{{"analytics_capture_url", server.url()},
                           {"analytics_api_key", "phc_startup"},
                           {"attribution_url", server.url()},
                           {"appsflyer_dev_key", "dev"},
                           {"remote_config_url", server.url() + "/config"},
                           {"push_server_url", server.url()},
                           {"push_topic", "Strumline-News"}}
                .dump());
    ASSERT_TRUE(PumpUntil([&] { return LoggedStartingWith("Get Remote Config ==>"); }));
    // The first two values come from the server's document. It has no delay, so the 2 has to be a
    // default.
    EXPECT_TRUE(Logged("Get Remote Config ==>from server,4,2,not setup variable"));
    EXPECT_EQ(FirebaseManager::Instance()->topic, "Strumline-News");
    ASSERT_TRUE(PumpUntil([&] { return Logged("Firebase Received Registration Token: "); }));

    // Attribution has to be up before the event is logged and the postbacks are counted.
    ASSERT_TRUE(PumpUntil([&] { return AnalyticService::Instance()->IsInitAppFlyerSuccess(); }));
    // Leaving attribution out of this event keeps its postback count at the two that start-up
    // sends.
    AnalyticService::Instance()->LogEvent("mainmenu_scene", std::nullopt, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
    // Flush sends the queued event now; WaitIdle then gives the worker up to 10 seconds, so the
    // server's records are complete when they are read.
    ServiceClients::Get().Capture()->Flush();
    ASSERT_TRUE(ServiceClients::Get().Capture()->WaitIdle(10));
    ASSERT_TRUE(ServiceClients::Get().Attribution()->WaitIdle(10));
    ASSERT_EQ(server.Events().size(), 1u);
    EXPECT_EQ(server.Events()[0]["event"], "mainmenu_scene");
    // The server notes a key for each request, so a single entry also means the event went out in
    // one batch.
    EXPECT_EQ(server.Locked([&] { return server.apiKeys; }), std::vector<std::string>{"phc_startup"});
    EXPECT_EQ(server.Locked([&] { return server.postbacks.size(); }), 2u);  // install, af_open_session
    for (const auto& line : Log()) {
        EXPECT_EQ(line.find("phc_startup"), std::string::npos) << line;
        // Searched with its quotes, because a bare dev would also match ordinary words such as
        // device.
        EXPECT_EQ(line.find("\"dev\""), std::string::npos) << line;
    }
}

TEST_F(ServiceStartupTest, WithNoAddressesTheFetchNeverStartsAndTheDefaultsStandAlone) {
    auto shipped = engine::AppPaths::ReadAsset("BuildGame/BuildSetting.json");
    ASSERT_TRUE(shipped);
    StartUp(std::string(shipped->begin(), shipped->end()));
    ASSERT_TRUE(PumpUntil([&] { return Logged("GameInitialManager->SetDefaultValueForRemoteConfig"); }));
    // A condition that cannot come true pumps for the full 0.3 seconds, giving an unwanted fetch
    // time to show itself before its absence is checked.
    PumpUntil([] { return false; }, 0.3);
    EXPECT_FALSE(LoggedStartingWith("Get Remote Config ==>"));
    EXPECT_EQ(FirebaseManager::GetStringValueRemoteConfig("vog_test_value"), "default value");
    EXPECT_EQ(FirebaseManager::GetIntValueRemoteConfig("default_max_games_between_interstitial_ads"), 1);
    EXPECT_FALSE(AnalyticService::Instance()->IsInitAppFlyerSuccess());
    EXPECT_FALSE(FirebaseManager::Instance()->IsFirebaseAnalyticInitSuccess());
    EXPECT_TRUE(Logged("Attribution is off: the build settings give no http(s) attribution_url"));
}

}  // namespace
