/*
 * Queues closures on DoOnMainThread and steps engine frames by hand to see where and in what order
 * they run, then checks how Development::Log maps its types to engine log levels. The fixture
 * loads scene A and calls Initial before a test queues work. Closures go in through
 * QueueOnMainThread and come out during app.Frame, so a test runs a frame before it looks at the
 * result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "services/Development.h"
#include "services/DoOnMainThread.h"

using Korvalin::Utils::DoOnMainThread;

namespace {

class DoOnMainThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::SceneManager::RegisterScene("A", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("B", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("A");
        DoOnMainThread::Instance()->Initial();
    }
    void TearDown() override {
        engine::SceneManager::Shutdown();
        engine::Time::Reset();
        // Pending actions are reached through a static accessor, and the closures hold references
        // to a test's locals, so leftovers are dropped here under the queue's own lock.
        std::lock_guard guard(DoOnMainThread::tasks().lock);
        DoOnMainThread::tasks().actions.clear();
    }
    engine::App app;
};

TEST_F(DoOnMainThreadTest, TwoThreadsQueueingAtOnceAllRunOnTheMainThreadInEachThreadsOrder) {
    constexpr int kPerThread = 2000;
    const auto mainId = std::this_thread::get_id();
    std::vector<int> ran;  // touched on the main thread only
    std::atomic<bool> offMain{false};
    std::atomic<bool> go{false};
    auto producer = [&](int base) {
        while (!go) std::this_thread::yield();
        // With bases 0 and 100000 the producers send 0 to 1999 and 100000 to 101999, so a value
        // alone tells which thread queued it.
        for (int i = 0; i < kPerThread; ++i)
            DoOnMainThread::QueueOnMainThread([&, v = base + i] {
                if (std::this_thread::get_id() != mainId) offMain = true;
                ran.push_back(v);
            });
    };
    std::thread a(producer, 0), b(producer, 100000);
    go = true;
    // Frames run while the producers are still queueing.
    while (ran.size() < 2 * kPerThread) app.Frame(0.016f);
    a.join();
    b.join();
    // One more frame after both joins: an action that ran twice would push the size past the exact
    // 4000 checked next.
    app.Frame(0.016f);
    ASSERT_EQ(ran.size(), 2u * kPerThread);
    EXPECT_FALSE(offMain);
    // Starting at -1 lets the first value of producer a, 0, pass the strictly-greater check.
    int lastA = -1, lastB = -1;
    for (int v : ran) {
        int& last = v < 100000 ? lastA : lastB;
        EXPECT_GT(v, last);
        last = v;
    }
}

TEST_F(DoOnMainThreadTest, ActionsQueuedDuringTheDrainRunInTheSameFrame) {
    std::vector<std::string> order;
    DoOnMainThread::QueueOnMainThread([&] {
        order.push_back("first");
        DoOnMainThread::QueueOnMainThread([&] { order.push_back("queued while draining"); });
    });
    DoOnMainThread::QueueOnMainThread([&] { order.push_back("second"); });
    // A single frame must empty the queue, including the nested action, which lands behind
    // "second" because that one was already waiting.
    app.Frame(0.016f);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "queued while draining"}));
}

TEST_F(DoOnMainThreadTest, SurvivesSceneLoadsAndAFailingActionDoesNotStopTheRest) {
    app.Frame(0.016f);  // Start marks it persistent
    auto* queue = DoOnMainThread::Instance();
    engine::SceneManager::LoadSceneNow("B");
    EXPECT_EQ(DoOnMainThread::Instance(), queue);
    bool ran = false;
    DoOnMainThread::QueueOnMainThread([] { throw std::runtime_error("boom"); });
    DoOnMainThread::QueueOnMainThread([&] { ran = true; });
    app.Frame(0.016f);
    EXPECT_TRUE(ran);
}

TEST(Development, LogRoutesByTypeAndIsSilencedBySetActiveLog) {
    engine::Log::SetConsole(false);
    std::vector<std::pair<engine::Log::Level, std::string>> lines;
    int handle =
        engine::Log::AddListener([&](engine::Log::Level l, const std::string& m) { lines.emplace_back(l, m); });
    Development::Log("e", LogType::Error);
    Development::Log("a", LogType::Assert);
    Development::Log("w", LogType::Warning);
    Development::Log("l", LogType::Log);
    Development::Log("x", LogType::Exception);
    // A value outside the named types is expected as an Error, while the Assert line above is
    // expected to produce nothing.
    Development::Log("7", static_cast<LogType>(7));
    Development::SetActiveLog(false);
    Development::Log("silent", LogType::Error);
    Development::SetActiveLog(true);
    // The listener writes to a local vector, so it is removed before that vector is compared and
    // destroyed.
    engine::Log::RemoveListener(handle);
    using L = engine::Log::Level;
    EXPECT_EQ(lines, (std::vector<std::pair<L, std::string>>{
                         {L::Error, "e"}, {L::Warning, "w"}, {L::Info, "l"}, {L::Error, "x"}, {L::Error, "7"}}));
}

}  // namespace
