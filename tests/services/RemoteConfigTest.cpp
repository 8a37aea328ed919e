/*
 * Runs the remote configuration fetch of FirebaseManager against a loopback HTTP server and checks
 * what is reported, logged and readable afterwards. StartAndFetch points the service clients at
 * the server, installs the static hooks, calls Init and pumps frames until the completion hook has
 * delivered its flag. The tests then compare that flag with the values the getters return, because
 * a fetch can report true without activating anything. Further tests cover overlapping fetches,
 * values kept from an earlier run, and the document parser on its own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "ServiceFixture.h"
#include "ServiceServer.h"
#include "services/AnalyticService.h"

namespace {

class RemoteConfigTest : public ServiceFixture {
protected:
    // Starts the SDK against `configPath` of the server and waits for the fetch result.
    std::optional<bool> StartAndFetch(ServiceServer& server, const std::string& configPath = "/config",
                                      float expiryHours = 0) {
        ServiceSettings settings;
        // The settings have to be configured before Init, since the fetch it sets off takes its
        // address from them.
        settings.remote_config_url = server.url() + configPath;
        ServiceClients::Get().Configure(settings);
        FirebaseManager::onCheckFirebaseDependencyFinish() = [](bool ok) {
            if (ok)
                FirebaseManager::SetRemoteConfigDefaults({{"vog_test_value", std::string("default value")},
                                                          {"default_max_games_between_interstitial_ads", 1},
                                                          {"delay_in_seconds_between_interstitial_ads", 2.0}});
        };
        // Stays empty if no answer comes before PumpUntil gives up, so a comparison with either
        // true or false fails in that case.
        std::optional<bool> result;
        FirebaseManager::onRemoteConfigFetchComplete() = [&](bool ok) { result = ok; };
        auto* m = SwitchedOnManager();
        // Zero hours makes kept values count as expired, so the server is asked; the cache test
        // passes 12 to get the opposite.
        m->remoteConfigFetchTimeExpire = expiryHours;
        FirebaseManager::Init();
        PumpUntil([&] { return result.has_value(); });
        return result;
    }
};

TEST_F(RemoteConfigTest, EachFetchOutcomeReportsAndActivatesAsItShould) {
    struct Case {
        const char* name;
        int status;
        const char* retryAfter;
        const char* body;
        // What the completion hook receives. It does not tell that new values were activated: 429,
        // 403 and a malformed body report true while the default stays readable, and just the 500
        // reports false.
        bool hook;
        const char* line;
        std::string value;  // "vog_test_value" afterwards
    };
    const Case cases[] = {
        {"success", 200, "", R"({"vog_test_value":"from server","default_max_games_between_interstitial_ads":4})", true,
         "RemoteConfig Remote data loaded and ready (last fetch time ", "from server"},
        {"throttled", 429, "120", "", true, "RemoteConfig Fetch throttled until ", "default value"},
        {"refused", 403, "", "", true, "RemoteConfig Fetch failed for unknown reason", "default value"},
        {"invalid", 200, "", "[1,2", true, "Firebase RemoteConfig Fetch completed successfully!", "default value"},
        {"server error", 500, "", "", false, "Firebase RemoteConfig Fetch Error", "default value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceServer server;
        server.configStatus = c.status;
        server.configRetryAfter = c.retryAfter;
        server.configBody = c.body;
        ASSERT_EQ(StartAndFetch(server), c.hook);
        EXPECT_TRUE(LoggedStartingWith(c.line));
        EXPECT_EQ(FirebaseManager::GetStringValueRemoteConfig("vog_test_value"), c.value);
        // No body in the table holds this key, so 2.0 in the success case shows that fetched
        // values are laid over the defaults and do not replace the whole set.
        EXPECT_EQ(FirebaseManager::GetDoubleValueRemoteConfig("delay_in_seconds_between_interstitial_ads"), 2.0);
        if (!c.hook) {
            EXPECT_TRUE(Logged("RemoteConfig Fetch encountered an error."));
        }
        // Removes the data folder and shuts the clients down between cases, or the values kept by
        // the success case could answer for the defaults expected later. The captured log is not
        // cleared, so each case has to look for a line of its own.
        TearDown();
        SetUp();
    }
}

TEST_F(RemoteConfigTest, AFetchStillUnderWayReadsAsPendingAndActivatesNothing) {
    ServiceServer server;
    server.configBody = R"({"vog_test_value":"late"})";
    ServiceSettings settings;
    // This path holds its answer for 800 ms, which keeps the first fetch busy while the second
    // call is made.
    settings.remote_config_url = server.url() + "/slowconfig";
    ServiceClients::Get().Configure(settings);
    std::vector<bool> results;
    FirebaseManager::onRemoteConfigFetchComplete() = [&](bool ok) { results.push_back(ok); };
    // The first fetch blocks the worker; the second is queued behind it, so when the first
    // is handled a fetch is still under way.
    FirebaseManager::Instance()->FetchRemoteDataData(false);
    FirebaseManager::Instance()->FetchRemoteDataData(false);
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }));
    // Both calls report true, including the one that finds another fetch pending and activates
    // nothing.
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_TRUE(Logged("RemoteConfig Latest Fetch call still pending."));
    EXPECT_EQ(FirebaseManager::GetStringValueRemoteConfig("vog_test_value"), "late");
}

TEST_F(RemoteConfigTest, ActivatedValuesAreKeptForARunWithoutNetworkAndTheCacheSparesAFetch) {
    {
        ServiceServer server;
        server.configBody = R"({"vog_test_value":"kept","flag":true})";
        ASSERT_EQ(StartAndFetch(server), true);
        EXPECT_TRUE(FirebaseManager::GetBoolValueRemoteConfig("flag"));
    }
    // Ends the clients as at the close of a run but leaves the data folder alone, so the next
    // start finds what this one kept.
    ServiceClients::Shutdown(0.1);

    // No server: the fetch fails, and the kept values are still the active ones.
    ServiceServer down;
    // The server is up but answers 500, the outcome that reports false to the hook.
    down.configStatus = 500;
    ASSERT_EQ(StartAndFetch(down), false);
    EXPECT_EQ(FirebaseManager::GetStringValueRemoteConfig("vog_test_value"), "kept");
    ServiceClients::Shutdown(0.1);

    // Within the cache expiry the kept values answer without asking the server.
    ServiceServer server;
    server.configBody = R"({"vog_test_value":"new"})";
    ASSERT_EQ(StartAndFetch(server, "/config", 12), true);
    // The hook still reports true although the server was not asked once.
    EXPECT_EQ(server.configFetches, 0);
    EXPECT_EQ(FirebaseManager::GetStringValueRemoteConfig("vog_test_value"), "kept");
}

// Whatever sits where the kept values belong, the start goes on: a FIFO there must not
// hang it, and the fetch still answers.
TEST_F(RemoteConfigTest, KeptValuesThatAreNoFileAreIgnored) {
    const auto kept = ServiceClients::Get().Folder() / "remote_config.json";
    // mkfifo does not create missing parent folders.
    std::filesystem::create_directories(kept.parent_path());
    // Opening a FIFO for reading blocks until a writer opens it, and there is no writer here.
    ASSERT_EQ(::mkfifo(kept.c_str(), 0600), 0);
    ServiceServer server;
    server.configBody = R"({"vog_test_value":"fetched"})";
    ASSERT_EQ(StartAndFetch(server), true);
    EXPECT_EQ(FirebaseManager::GetStringValueRemoteConfig("vog_test_value"), "fetched");
}

TEST_F(RemoteConfigTest, TheDocumentReaderKeepsScalarsAsTextAndRefusesWhatIsNotAnObject) {
    auto doc = RemoteConfigDocument::Parse(R"({"s":"x","i":12,"d":2.5,"b":false,"o":{"a":1},"n":null})");
    ASSERT_TRUE(doc);
    // Six members go in and five come out: the null is dropped, and the nested object is kept as
    // compact JSON text.
    EXPECT_EQ(doc->values, (std::map<std::string, std::string>{
                               {"s", "x"}, {"i", "12"}, {"d", "2.5"}, {"b", "false"}, {"o", R"({"a":1})"}}));
    for (const char* bad : {"", "[]", "\"x\"", "{", "{\"a\":1}trailing"})
        EXPECT_FALSE(RemoteConfigDocument::Parse(bad)) << bad;
    // The brackets balance, so only the shape and the depth can be refused; a reader that recursed
    // once a level could run out of stack here.
    EXPECT_FALSE(RemoteConfigDocument::Parse(std::string(100000, '[') + std::string(100000, ']')));
}

}  // namespace
