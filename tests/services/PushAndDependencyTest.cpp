/*
 * Exercises FirebaseManager's start-up and push messages against a local ServiceServer, and the
 * cases where its modules stay off. A test fills ServiceSettings and passes them to
 * ServiceClients, or leaves them out, sets any hooks, and then calls Init. Results come from
 * background work, so PumpUntil waits for a log line, hook or server counter before anything is
 * checked.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ServiceFixture.h"
#include "ServiceServer.h"
#include "engine/storage/AppPaths.h"
#include "services/AnalyticService.h"
#include "services/InstallId.h"

namespace {

class PushTest : public ServiceFixture {};

TEST_F(PushTest, MessagesWithAndWithoutDataAreLoggedAsTheyArriveAndTheStreamComesBack) {
    ServiceServer server;
    ServiceSettings settings;
    settings.push_server_url = server.url();
    ServiceClients::Get().Configure(settings);
    // Comes before Init, because a manager that Init has to create itself has every switch off, as
    // the later test with no fetch relies on.
    SwitchedOnManager();
    FirebaseManager::Init();
    ASSERT_TRUE(PumpUntil([&] { return Logged("Firebase Received Registration Token: "); }));
    EXPECT_TRUE(Logged("Firebase Messaging Initialized"));
    // The token line announces the registration, but the install id itself must not appear
    // anywhere in the log.
    for (const auto& line : Log()) EXPECT_EQ(line.find(InstallId::Get()), std::string::npos) << line;

    server.Publish(
        R"({"id":"m1","event":"message","topic":"TestTopic","title":"New song","message":"Iron Comet is out",)"
        R"("click":"https://example.org/s","data":{"song":"Iron Comet","gems":5}})");
    // "gems" is the last line of the message block, so waiting for it means the lines before it
    // can be checked too. The JSON number 5 is logged as plain text.
    ASSERT_TRUE(PumpUntil([&] { return Logged("  gems: 5"); }));
    const std::vector<std::string> expected = {"title: New song",
                                               "body: Iron Comet is out",
                                               "from: /topics/TestTopic",
                                               "link: https://example.org/s",
                                               "data:",
                                               "  song: Iron Comet",
                                               "  gems: 5"};
    auto log = Log();
    auto first = std::find(log.begin(), log.end(), expected[0]);
    ASSERT_NE(first, log.end());
    // Compares one contiguous run of seven lines, so a missing, reordered or interleaved line
    // fails.
    EXPECT_EQ(std::vector<std::string>(first, first + expected.size()), expected);

    // A dropped stream reconnects and asks for what came after the last message.
    ClearLog();
    server.DropPushStream();
    // A second connection must be counted before m2 is published, so that m2 travels over the new
    // stream.
    ASSERT_TRUE(PumpUntil([&] { return server.Locked([&] { return server.pushConnections; }) >= 2; }));
    server.Publish(R"({"id":"m2","event":"message","topic":"TestTopic","message":"no data"})");
    ASSERT_TRUE(PumpUntil([&] { return Logged("body: no data"); }));
    // The second message has neither data nor a link, so the headings for them must be left out.
    // This relies on the log having been cleared after the first message.
    EXPECT_FALSE(Logged("data:"));
    EXPECT_FALSE(LoggedStartingWith("link: "));
    // The reconnect passes the id of the last message received, which lets the server resume after
    // m1.
    EXPECT_EQ(server.Locked([&] { return server.pushSince.back(); }), "m1");
}

TEST_F(PushTest, TheMessageReaderRefusesWhatIsNotAMessageLine) {
    auto m = PushMessage::Parse(R"({"event":"message","id":"a","title":"t","data":{"k":"v"}})");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->hasNotification());
    EXPECT_EQ(m->data, (std::vector<std::pair<std::string, std::string>>{{"k", "v"}}));
    // Refused in turn: empty text, an object without an event, an array, an event that is not a
    // string, and text that is not JSON.
    for (const char* bad : {"", "{}", "[1]", "{\"event\":3}", "not json"}) EXPECT_FALSE(PushMessage::Parse(bad)) << bad;
    EXPECT_FALSE(PushMessage::Parse(std::string(PushMessage::kMaxLineBytes + 1, ' ')));
}

class DependencyTest : public ServiceFixture {};

TEST_F(DependencyTest, AnSdkThatCannotRunSwitchesNothingOnAndTheStartUpHookNeverFires) {
    ServiceServer server;
    ServiceSettings settings;
    settings.analytics_capture_url = server.url();
    settings.remote_config_url = server.url() + "/config";
    ServiceClients::Get().Configure(settings);
    // The writable folder is a file: the SDK has nowhere to keep its queue.
    const auto blocker = m_dir / "blocked";
    std::ofstream(blocker) << "x";
    engine::AppPaths::SetDataDir(blocker);
    bool hook = false;
    // Set before Init so that a call at any moment of start-up would be noticed.
    FirebaseManager::onCheckFirebaseDependencyFinish() = [&](bool) { hook = true; };
    SwitchedOnManager();
    FirebaseManager::Init();
    ASSERT_TRUE(PumpUntil([&] { return LoggedStartingWith("Could not resolve all Firebase dependencies: "); }));
    // The condition is never true, so this pumps for its full 0.3 limit and gives a late hook call
    // time to show up; the returned false is expected.
    PumpUntil([] { return false; }, 0.3);
    EXPECT_FALSE(hook);
    EXPECT_FALSE(FirebaseManager::Instance()->IsFirebaseAnalyticInitSuccess());
    EXPECT_NE(FirebaseManager::Instance()->dependencyStatus, FirebaseManager::DependencyStatus::Available);
    // A capture address was configured, yet no capture client exists, because the failed
    // dependency check stops the modules from starting.
    EXPECT_EQ(ServiceClients::Get().Capture(), nullptr);
    EXPECT_EQ(server.configFetches, 0);
}

TEST_F(DependencyTest, WithEverySwitchOffTheHookStillFiresAndNothingIsFetched) {
    ServiceServer server;
    ServiceSettings settings;
    settings.remote_config_url = server.url() + "/config";
    ServiceClients::Get().Configure(settings);
    bool hook = false, fetched = false;
    // Stores the reported result, not just the fact of the call, so the wait below ends only on
    // success.
    FirebaseManager::onCheckFirebaseDependencyFinish() = [&](bool ok) { hook = ok; };
    FirebaseManager::onRemoteConfigFetchComplete() = [&](bool) { fetched = true; };
    FirebaseManager::Init();  // a manager made on demand: every switch off
    ASSERT_TRUE(PumpUntil([&] { return hook; }));
    PumpUntil([] { return false; }, 0.2);
    EXPECT_FALSE(fetched);
    EXPECT_EQ(server.configFetches, 0);
    EXPECT_FALSE(FirebaseManager::Instance()->IsFirebaseAnalyticInitSuccess());
}

TEST_F(DependencyTest, WithNoAddressesEachModuleSaysOnceThatItIsOff) {
    bool hook = false;
    FirebaseManager::onCheckFirebaseDependencyFinish() = [&](bool ok) { hook = ok; };
    SwitchedOnManager();
    FirebaseManager::Init();
    // The dependency check succeeds without any address; a missing one turns off its own module
    // and is explained in the log.
    ASSERT_TRUE(PumpUntil([&] { return hook; }));
    EXPECT_TRUE(Logged("Analytics capture is off: the build settings give no http(s) analytics_capture_url"));
    EXPECT_TRUE(Logged("Push messaging is off: the build settings give no http(s) push_server_url"));
    EXPECT_TRUE(Logged("Remote configuration is off: the build settings give no http(s) remote_config_url"));
    EXPECT_FALSE(Logged("Firebase Messaging Initialized"));
    // A successful dependency check is not enough: analytics counts as started only when capture
    // is actually on.
    EXPECT_FALSE(FirebaseManager::Instance()->IsFirebaseAnalyticInitSuccess());
}

}  // namespace
