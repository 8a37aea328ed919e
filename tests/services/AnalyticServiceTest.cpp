/*
 * Sends game events through AnalyticService and checks which receivers get them: the engine's own
 * event log on disk, the capture endpoint and the attribution endpoint. A local ServiceServer
 * plays both endpoints, and the ANALYTIC_MODULE value passed with an event picks the receivers.
 * Sending is asynchronous, so a test flushes and waits for idle before it reads the server, and
 * shuts the clients down before it reads the log. Further tests cover parameter conversion, opting
 * out, the play-time counter and the install postback, which is sent once per installation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ServiceFixture.h"
#include "ServiceServer.h"
#include "engine/core/AppEvents.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/AnalyticService.h"
#include "services/AppsFlyerService.h"
#include "services/InstallId.h"
#include "services/UserPropertiesTracker.h"

namespace {

class AnalyticServiceTest : public ServiceFixture {
protected:
    // The engine leg's event names, in order, as the event log holds them.
    std::vector<std::string> EngineEvents() {
        // Since the clients are gone afterwards, a test calls this as its last step, after
        // everything that still has to send.
        ServiceClients::Shutdown(0.1);  // the log's writer thread ends with its queue written
        std::vector<std::string> names;
        std::ifstream in(m_dir / "services" / "events.jsonl");
        for (std::string line; std::getline(in, line);)
            names.push_back(nlohmann::json::parse(line)["event"].get<std::string>());
        return names;
    }
};

TEST_F(AnalyticServiceTest, TheModulePicksTheReceiversAndANotReadyReceiverDropsTheEvent) {
    ServiceServer server;
    ServiceSettings settings;
    settings.analytics_capture_url = server.url();
    settings.attribution_url = server.url();
    settings.appsflyer_dev_key = "dev-secret";
    ServiceClients::Get().Configure(settings);
    auto* analytics = AnalyticService::Instance();
    analytics->LogEvent("before_ready", std::nullopt, ANALYTIC_MODULE::ALL);  // only the engine leg is ready

    bool ready = false;
    // The result comes in a later frame, so the handler stores it in a local flag and the test
    // pumps until it is set.
    FirebaseManager::onCheckFirebaseDependencyFinish() = [&](bool ok) { ready = ok; };
    SwitchedOnManager();
    FirebaseManager::Init();
    ASSERT_TRUE(PumpUntil([&] { return ready; }));
    engine::SceneManager::CreateGameObject("Attribution")->AddComponent<AppsFlyerService>();
    AppsFlyerService::Instance()->Init();
    ASSERT_TRUE(analytics->IsInitAppFlyerSuccess());

    // Each event is named after the module it is sent with, so the lists below read as a routing
    // table. The value 99 is no named module and ends up with all three receivers, just like ALL.
    const std::pair<const char*, ANALYTIC_MODULE> sent[] = {
        {"all", ANALYTIC_MODULE::ALL},
        {"engine", ANALYTIC_MODULE::ENGINE},
        {"firebase", ANALYTIC_MODULE::FIREBASE},
        {"appsflyer", ANALYTIC_MODULE::APPSFLYER},
        {"engine_appflyer", ANALYTIC_MODULE::ENGINE_APPFLYER},
        {"engine_facebook", ANALYTIC_MODULE::ENGINE_FACEBOOK},
        {"game event", ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER},
        {"unknown", static_cast<ANALYTIC_MODULE>(99)},
    };
    for (const auto& [name, module] : sent) analytics->LogEvent(name, AnalyticParameters{{"n", int32_t{1}}}, module);
    // Pushes out the batch that is not full yet; otherwise the wait could end with events still
    // being collected.
    ServiceClients::Get().Capture()->Flush();
    ASSERT_TRUE(ServiceClients::Get().Capture()->WaitIdle(10));
    ASSERT_TRUE(ServiceClients::Get().Attribution()->WaitIdle(10));

    std::vector<std::string> sdk, attribution;
    for (const auto& e : server.Events()) sdk.push_back(e["event"]);
    // The lambda returns a copy made under the server's lock, because the server goes on adding
    // postbacks from its own side while the test reads.
    for (const auto& p : server.Locked([&] { return server.postbacks; })) {
        EXPECT_EQ(p.key, "dev-secret");
        EXPECT_EQ(p.body["install_id"], InstallId::Get());
        // The install postback is told apart by its path and gets a fixed word here, so it can
        // stand in the same ordered list as the named events.
        attribution.push_back(p.path == "/install" ? "install" : p.body["event_name"].get<std::string>());
    }
    // The space in "game event" has become an underscore on this leg. An ENGINE_FACEBOOK event
    // shows up in none of the three lists, although the name mentions the engine.
    EXPECT_EQ(sdk, (std::vector<std::string>{"all", "firebase", "game_event", "unknown"}));
    EXPECT_EQ(attribution, (std::vector<std::string>{"install", "af_open_session", "all", "appsflyer",
                                                     "engine_appflyer", "unknown"}));
    for (const auto& line : Log()) EXPECT_EQ(line.find("dev-secret"), std::string::npos) << line;
    // The engine's log keeps the name as given, with its space, and holds "before_ready", which
    // the other two receivers missed.
    EXPECT_EQ(EngineEvents(),
              (std::vector<std::string>{"before_ready", "all", "engine", "engine_appflyer", "game event", "unknown"}));
}

TEST_F(AnalyticServiceTest, TheDebugEchoFramesParametersAndAnOptedOutPlayerIsNotRecorded) {
    auto* analytics = AnalyticService::Instance();
    analytics->LogEvent("plain", std::nullopt, ANALYTIC_MODULE::ENGINE);
    analytics->LogEvent("with", AnalyticParameters{{"a", std::string("x")}, {"f", 1.5f}}, ANALYTIC_MODULE::ENGINE);
    const std::string stars(72, '*');
    // An event without parameters is echoed as one line; one with parameters adds a row of 72
    // stars before and after them.
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "==========EVENT NAME: plain=========", "==========EVENT NAME: with=========", stars,
                         "PARA NAME: a - PARA VALUE: x", "PARA NAME: f - PARA VALUE: 1.5", stars}));
    AnalyticService::SetAnalyticsOptOut(true);
    analytics->LogEvent("after opt-out", std::nullopt, ANALYTIC_MODULE::ENGINE);
    // Switching analytics off goes further than opting out: the debug echo falls silent too. The
    // log is cleared first, so it holds nothing but what the next call writes.
    analytics->isEnableAnalytics = false;
    ClearLog();
    analytics->LogEvent("disabled", std::nullopt, ANALYTIC_MODULE::ENGINE);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(EngineEvents(), (std::vector<std::string>{"plain", "with"}));
}

TEST_F(AnalyticServiceTest, ParametersConvertByWidthAndNamesLoseSpacesAndDashes) {
    const auto params = FirebaseManager::ToParameters(
        {{"my key", int32_t{7}}, {"big", int64_t{5000000000}}, {"half", 0.5f}, {"text", std::string("a-b")}});
    ASSERT_EQ(params.size(), 4u);
    // The result is ordered by the original key, not by the order given: "big", "half", "my key",
    // "text".
    EXPECT_EQ(params[0].name, "big");
    EXPECT_EQ(std::get<int64_t>(params[0].value), 5000000000);
    EXPECT_EQ(std::get<double>(params[1].value), 0.5);
    EXPECT_EQ(params[2].name, "my_key");
    // A 32-bit integer becomes text while a 64-bit one stays a number, so the C++ type a caller
    // picks changes what the receiver sees.
    EXPECT_EQ(std::get<std::string>(params[2].value), "7");
    // Cleaning applies to names; the dash in a value stays.
    EXPECT_EQ(std::get<std::string>(params[3].value), "a-b");
    // Each replaced character gives its own underscore, so the space, dash and space in the middle
    // become three.
    EXPECT_EQ(AnalyticService::ValidateFirebaseName("Neon Tide - 1"), "Neon_Tide___1");
}

TEST_F(AnalyticServiceTest, TheTrackerRefusesUnknownKeysAndAddsPlayTimeFromTheFirstPause) {
    auto* tracker = engine::SceneManager::CreateGameObject("Tracker")->AddComponent<UserPropertiesTracker>();
    auto* second = engine::SceneManager::CreateGameObject("Other")->AddComponent<UserPropertiesTracker>();
    (void)second;
    // The first tracker stays the instance; creating another does not take its place.
    EXPECT_EQ(UserPropertiesTracker::Instance(), tracker);
    EXPECT_FALSE(tracker->SetProperty("email", "x"));
    EXPECT_TRUE(Logged("Tracker you are not init for this key, and it not be tracked!"));

    // Static, so the lambda can read it without a capture and the clock stays valid for as long as
    // it is installed.
    static double now = 1000;
    UserPropertiesTracker::clock() = [] { return now; };
    engine::PlayerPrefs::SetFloat("total_time", 10);
    engine::AppEvents::RaisePause(true);  // the first pause only starts the measurement
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("total_time"), 10);
    engine::AppEvents::RaisePause(false);
    now += 30;
    engine::AppEvents::RaisePause(true);
    now += 100;  // in the background: not counted
    engine::AppEvents::RaisePause(false);
    now += 5;
    ServiceClients::Shutdown(0.1);  // the app quits
    // The fake clock is removed after the shutdown, because quitting measures the last 5 s with
    // it.
    UserPropertiesTracker::clock() = nullptr;
    // The stored 10 s plus 30 s and 5 s in the foreground make 45 s; the 100 s in the background
    // are left out.
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("total_time"), 45);
    EXPECT_TRUE(Logged("UserPropertiesTracker [total_time] : 45"));
}

}  // namespace

namespace {

class AttributionTest : public ServiceFixture {};

TEST_F(AttributionTest, TheInstallPostbackGoesOncePerInstallationAndOptingOutStopsTheRest) {
    ServiceServer server;
    ServiceSettings settings;
    settings.attribution_url = server.url();
    settings.appsflyer_dev_key = "dev";
    auto postbacks = [&] { return server.Locked([&] { return server.postbacks; }); };
    // The first run sends the install and one event, the second just the event, which gives the
    // three paths expected below. The mark that the install was sent must therefore outlast
    // Shutdown.
    for (int run = 0; run < 2; ++run) {
        ServiceClients::Get().Configure(settings);
        ASSERT_TRUE(ServiceClients::Get().StartAttribution("com.strumline.game", "install-1"));
        ServiceClients::Get().Attribution()->SendEvent("af_open_session", {{"af_count", "1"}});
        ASSERT_TRUE(ServiceClients::Get().Attribution()->WaitIdle(10));
        ServiceClients::Shutdown(0.2);  // the app quits; the next run starts again
    }
    std::vector<std::string> paths;
    for (const auto& p : postbacks()) paths.push_back(p.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/install", "/event", "/event"}));
    EXPECT_EQ(postbacks()[0].body["app_id"], "com.strumline.game");

    ServiceClients::Get().Configure(settings);
    ASSERT_TRUE(ServiceClients::Get().StartAttribution("com.strumline.game", "install-1"));
    // Opting out comes after a successful start, so it has to stop a client that is already
    // running. The total stays at 3: neither the start nor the event added a postback.
    AnalyticService::SetAnalyticsOptOut(true);
    ServiceClients::Get().Attribution()->SendEvent("after", {});
    ASSERT_TRUE(ServiceClients::Get().Attribution()->WaitIdle(10));
    EXPECT_EQ(postbacks().size(), 3u);
}

}  // namespace
