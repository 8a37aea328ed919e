/*
 * Checks that captured analytics events reach the server once, even when it is away, failing or
 * slow. CaptureClient gathers events into batches, keeps unsent batches as files in a queue folder
 * and retries them; a client started later on the same folder takes over what is left. The tests
 * make the server fail through its captureMode, then compare the client's stats, the files on disk
 * and the events the server holds. Network work runs beside the test, so Flush and WaitIdle must
 * come before a check. The first and last tests go through ServiceClients, the others use the
 * client directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "ServiceFixture.h"
#include "ServiceServer.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/AnalyticService.h"
#include "services/CaptureClient.h"
#include "services/InstallId.h"
#include "services/UserPropertiesTracker.h"

namespace fs = std::filesystem;
using Mode = ServiceServer::Mode;

namespace {

std::string Name(int i) {
    std::string name = "e";
    name.append(std::to_string(i));
    return name;
}

class CaptureTest : public ServiceFixture {
protected:
    // The retry delays are a fraction of a second, so recovery is seen quickly. The queue folder
    // is the same for every client of a test, which is how a second client finds the first one's
    // batches.
    CaptureClient::Options Options(const std::string& url) {
        CaptureClient::Options o;
        o.baseUrl = url;
        o.apiKey = "phc_secret_key";
        o.distinctId = "install-1";
        o.queueDir = m_dir / "queue";
        o.retryInitialSec = 0.05;
        o.retryMaxSec = 0.2;
        o.requestTimeoutSec = 2;
        return o;
    }
    // A folder that does not exist sets the error code instead of throwing and counts as 0 files.
    size_t KeptFiles() {
        size_t n = 0;
        std::error_code ec;
        for (fs::directory_iterator it(m_dir / "queue", ec), end; !ec && it != end; it.increment(ec)) ++n;
        return n;
    }
    // Waits until the server holds `count` events.
    bool ServerHolds(ServiceServer& server, size_t count, double seconds = 10) {
        // Polls, as the events arrive on another thread, and uses the steady clock so that a
        // change of the system time cannot stretch the wait. It returns on "at least count", so
        // tests that care about duplicates compare the exact size afterwards.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (server.Events().size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(CaptureTest, GameEventsReachTheCaptureEndpointWithNamesParametersAndPersonProperties) {
    ServiceServer server;
    ServiceSettings settings;
    // The trailing slash is deliberate: the client has to build a working address from a base that
    // already ends in one.
    settings.analytics_capture_url = server.url() + "/";
    settings.analytics_api_key = "phc_k";
    ServiceClients::Get().Configure(settings);
    bool ready = false;
    FirebaseManager::onCheckFirebaseDependencyFinish() = [&](bool ok) { ready = ok; };
    SwitchedOnManager();
    FirebaseManager::Init();
    ASSERT_TRUE(PumpUntil([&] { return ready; }));
    ASSERT_TRUE(FirebaseManager::Instance()->IsFirebaseAnalyticInitSuccess());

    auto* analytics = AnalyticService::Instance();
    analytics->LogEvent("mainmenu_scene", std::nullopt, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
    analytics->LogEvent("Neon Tide-2_play", std::nullopt, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
    analytics->LogEvent("videoads_show",
                        AnalyticParameters{{"placement name", std::string("revive")},
                                           {"count32", int32_t{7}},
                                           {"count64", int64_t{1} << 40},
                                           {"ratio", 0.5}},
                        ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
    auto* tracker = engine::SceneManager::CreateGameObject("Tracker")->AddComponent<UserPropertiesTracker>();
    tracker->AddInterstitialFinishCount();
    tracker->AddInterstitialFinishCount();
    ServiceClients::Get().Capture()->Flush();
    // Three logged events and one "$set" for each of the two counter calls make five.
    ASSERT_TRUE(ServerHolds(server, 5));

    const auto events = server.Events();
    EXPECT_EQ(server.apiKeys.front(), "phc_k");
    EXPECT_EQ(events[0]["event"], "mainmenu_scene");
    EXPECT_EQ(events[1]["event"], "Neon_Tide_2_play");
    const auto& p = events[2]["properties"];
    EXPECT_EQ(events[2]["event"], "videoads_show");
    EXPECT_EQ(p["placement_name"], "revive");
    EXPECT_EQ(p["count32"], "7");  // a 32-bit integer travels as text
    // The value needs 41 bits, so it shows that 64-bit integers travel as numbers and keep their
    // upper half.
    EXPECT_EQ(p["count64"], int64_t{1} << 40);
    EXPECT_EQ(p["ratio"], 0.5);
    for (const auto& e : events) {
        EXPECT_EQ(e["distinct_id"], InstallId::Get());
        EXPECT_EQ(e["properties"]["distinct_id"], InstallId::Get());
        EXPECT_TRUE(e["timestamp"].get<std::string>().ends_with("Z"));
    }
    // Counters are re-sent as the new total each time.
    EXPECT_EQ(events[3]["event"], "$set");
    // The totals travel as text, while the stored preference checked below is an integer.
    EXPECT_EQ(events[3]["properties"]["$set"]["fullads_finish"], "1");
    EXPECT_EQ(events[4]["properties"]["$set"]["fullads_finish"], "2");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("fullads_finish"), 2);
    for (const auto& line : Log()) EXPECT_EQ(line.find("phc_k"), std::string::npos) << line;
}

TEST_F(CaptureTest, BatchesKeptOfflineArriveOnceAtTheNextStart) {
    {
        CaptureClient offline(Options(ClosedUrl()));
        for (int i = 0; i < 120; ++i) offline.Capture(Name(i), {});
        offline.Flush();
        ASSERT_TRUE(offline.WaitIdle(10));
        EXPECT_EQ(offline.stats().queuedBatches, 3u);  // 50 + 50 + 20
        // Ends the client within a short limit; the three batches stay on disk, since no server
        // ever took them.
        offline.Shutdown(0.2);
    }
    EXPECT_EQ(KeptFiles(), 3u);

    ServiceServer server;
    // Nothing is captured on this client: starting it on the old folder is enough to send what was
    // kept.
    CaptureClient online(Options(server.url()));
    ASSERT_TRUE(ServerHolds(server, 120));
    ASSERT_TRUE(online.WaitIdle(10));
    std::set<std::string> uuids, names;
    for (const auto& e : server.Events()) {
        uuids.insert(e["uuid"].get<std::string>());
        names.insert(e["event"].get<std::string>());
    }
    EXPECT_EQ(server.Events().size(), 120u);
    // As many different ids as events means that no event was delivered twice.
    EXPECT_EQ(uuids.size(), 120u);
    EXPECT_EQ(names.count("e0") + names.count("e119"), 2u);
    // A batch's file goes away once the server has taken it, so a third start would send nothing
    // again.
    EXPECT_EQ(KeptFiles(), 0u);
}

TEST_F(CaptureTest, AServerThatFailsLosesNothingAndTheBatchArrivesOnceItRecovers) {
    for (Mode mode : {Mode::Error500, Mode::Stall, Mode::Close}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ServiceServer server;
        server.captureMode = mode;
        auto o = Options(server.url());
        // Shorter than the 10 s wait below, so that a stalled request fails by timeout and the
        // client becomes idle in time.
        o.requestTimeoutSec = 0.5f;
        CaptureClient client(o);
        client.Capture("song_pass", {{"stars", int64_t{3}}});
        client.Flush();
        ASSERT_TRUE(client.WaitIdle(10));
        // Idle means that no request is running, not that the queue is empty: the failed batch is
        // still held for its retry.
        EXPECT_EQ(client.stats().queuedBatches, 1u);
        EXPECT_TRUE(server.Events().empty());
        // No Flush follows, so the batch can arrive only through the client's own retry.
        server.captureMode = Mode::Ok;
        ASSERT_TRUE(ServerHolds(server, 1));
        ASSERT_TRUE(client.WaitIdle(10));
        EXPECT_EQ(server.Events().size(), 1u);
        EXPECT_EQ(server.Events()[0]["properties"]["stars"], 3);
        client.Shutdown(0.2);
        EXPECT_EQ(KeptFiles(), 0u);
    }
}

TEST_F(CaptureTest, TheOfflineQueueIsBoundedAndDropsTheOldestFirst) {
    auto o = Options(ClosedUrl());
    o.maxQueuedBatches = 3;
    o.batchEvents = 1;
    // A long retry delay keeps old batches from being tried again while the loop still adds new
    // ones.
    o.retryInitialSec = o.retryMaxSec = 60;
    CaptureClient client(o);
    for (int i = 0; i < 5; ++i) {
        client.Capture(Name(i), {});
        client.Flush();
        // Waiting after each event makes every one a batch of its own, stored in order. Five
        // batches with room for three means that e0 and e1 are dropped.
        ASSERT_TRUE(client.WaitIdle(10));
    }
    EXPECT_EQ(client.stats().queuedBatches, 3u);
    EXPECT_EQ(client.stats().batchesDropped, 2u);
    EXPECT_TRUE(LoggedStartingWith("Analytics: the offline queue is full; dropped the oldest kept batch"));
    client.Shutdown(0.1);

    ServiceServer server;
    CaptureClient online(Options(server.url()));
    ASSERT_TRUE(ServerHolds(server, 3));
    ASSERT_TRUE(online.WaitIdle(10));
    std::vector<std::string> names;
    for (const auto& e : server.Events()) names.push_back(e["event"]);
    EXPECT_EQ(names, (std::vector<std::string>{"e2", "e3", "e4"}));
}

TEST_F(CaptureTest, TheLastSendAtExitIsBoundedAndKeepsWhatItCouldNotSend) {
    ServiceServer server;
    server.captureMode = Mode::Stall;
    auto o = Options(server.url());
    // Far longer than the 1 s given to Shutdown, so the request's own timeout cannot be what ends
    // the wait.
    o.requestTimeoutSec = 30;
    auto client = std::make_unique<CaptureClient>(o);
    client->Capture("song_fail", {});
    const auto start = std::chrono::steady_clock::now();
    // The event was not flushed, so Shutdown itself has to try the send and, when the server
    // stalls, leave the batch on disk.
    client->Shutdown(1.0);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Leaves slack above the 1 s limit for a slow machine, yet stays far below the 30 s request
    // timeout.
    EXPECT_LT(took, 4.0);
    EXPECT_EQ(KeptFiles(), 1u);
}

TEST_F(CaptureTest, OptingOutDropsWhatWaitsAndSendsNothingMore) {
    ServiceServer server;
    ServiceSettings settings;
    settings.analytics_capture_url = server.url();
    ServiceClients::Get().Configure(settings);
    ASSERT_TRUE(ServiceClients::Get().StartCapture("id"));
    auto* capture = ServiceClients::Get().Capture();
    // Makes the first send fail, so that one batch is waiting when the player opts out.
    server.captureMode = Mode::Error500;
    capture->Capture("kept", {});
    capture->Flush();
    ASSERT_TRUE(capture->WaitIdle(10));
    ASSERT_EQ(capture->stats().queuedBatches, 1u);

    AnalyticService::SetAnalyticsOptOut(true);
    EXPECT_TRUE(AnalyticService::IsAnalyticsOptedOut());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ServiceClients::kOptOutKey), 1);
    // The server accepts again from here on, so anything sent after opting out would show up in
    // its events.
    server.captureMode = Mode::Ok;
    capture->Capture("after", {});
    capture->Flush();
    ASSERT_TRUE(capture->WaitIdle(10));
    EXPECT_EQ(capture->stats().queuedBatches, 0u);
    // Gives a retry that was already scheduled the time to arrive before the server is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(server.Events().empty());
    // The batch must be gone from the disk too, or the next start would find it and send it.
    EXPECT_TRUE(fs::is_empty(ServiceClients::Get().Folder() / "capture-queue"));
}

}  // namespace
