/*
 * Exercises the static events of EventHanlder: who gets called on a raise, in what order, and what
 * a removal takes away. A subscription is a target plus a method or a string tag, and that pair is
 * what a later removal is matched against. The events are global and outlive a single test, so the
 * fixture clears them after each one. Counts include the built-in empty handler, which is why an
 * event without subscribers reports 1.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "gameplay/EventHanlder.h"

namespace {

struct Listener {
    std::vector<int> seen;
    void OnGem(int32_t gem) { seen.push_back(gem); }
    // Stores the negated value, so a single vector shows both which method ran and in which order.
    void OnOther(int32_t gem) { seen.push_back(-gem); }
};

class GemCounter : public engine::Component {
public:
    int calls = 0;
    void OnGem(int32_t) { ++calls; }
};

class EventHanlderTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Handlers are dropped before the scene shuts down, so none is still subscribed while its
        // target is being destroyed.
        EventHanlder::ClearAll();
        engine::SceneManager::Shutdown();
        engine::Time::Reset();
    }
};

TEST_F(EventHanlderTest, RaisingWithNoSubscriberDoesNothing) {
    EXPECT_EQ(EventHanlder::onCheckShop().Count(), 1u);  // the empty handler
    EventHanlder::OnCheckShop();
    EventHanlder::OnGemChanged(3);
    EventHanlder::OnFavorites(nullptr);
    EventHanlder::OnGhitarSelected(nullptr);
}

TEST_F(EventHanlderTest, SubscribedTwiceIsCalledTwiceAndUnsubscribingOnceLeavesOne) {
    Listener a;
    EventHanlder::onGemChanged().Add(&a, &Listener::OnGem);
    EventHanlder::onGemChanged().Add(&a, &Listener::OnGem);
    EventHanlder::OnGemChanged(5);
    EXPECT_EQ(a.seen, (std::vector<int>{5, 5}));
    EventHanlder::onGemChanged().Remove(&a, &Listener::OnGem);
    EventHanlder::OnGemChanged(6);
    EXPECT_EQ(a.seen, (std::vector<int>{5, 5, 6}));
    // The empty handler plus the one subscription that is left.
    EXPECT_EQ(EventHanlder::onGemChanged().Count(), 2u);
}

TEST_F(EventHanlderTest, RemovalNeedsTheSameTargetAndTheSameMethodAndTakesTheMostRecent) {
    Listener a, b;
    std::vector<int> order;
    auto& ev = EventHanlder::onGemChanged();
    ev.Add(&a, &Listener::OnGem);
    // A delegate built by hand is identified by its target and tag; the callable plays no part, so
    // the removal further down can pass an empty lambda.
    ev += Delegate<int32_t>(&b, "tag", [&](int32_t v) { order.push_back(100 + v); });
    ev.Add(&a, &Listener::OnOther);
    ev.Add(&a, &Listener::OnGem);
    ev.Remove(&b, &Listener::OnGem);  // not subscribed: nothing changes
    ev.Remove(&a, &Listener::OnGem);  // the last of the two
    // Four additions and the empty handler make five, less the one removal that matched.
    EXPECT_EQ(ev.Count(), 4u);
    ev.Invoke(1);
    // The order tells which duplicate went: the first OnGem still runs before OnOther. Had the
    // oldest been removed, this would read {-1, 1}.
    EXPECT_EQ(a.seen, (std::vector<int>{1, -1}));
    EXPECT_EQ(order, (std::vector<int>{101}));
    ev -= Delegate<int32_t>(&b, "tag", [](int32_t) {});
    ev.Invoke(2);
    EXPECT_EQ(order, (std::vector<int>{101}));
}

TEST_F(EventHanlderTest, ChangesDuringARaiseTakeEffectAtTheNextRaise) {
    int selfCalls = 0, lateCalls = 0;
    struct Owner {
    } owner;
    Delegate<int32_t> late(&owner, "late", [&](int32_t) { ++lateCalls; });
    Delegate<int32_t> self(&owner, "self", [&](int32_t) {
        ++selfCalls;
        // The handler removes itself and adds another while its own raise is still running.
        EventHanlder::onUnitAdd().Remove(Delegate<int32_t>(&owner, "self", [](int32_t) {}));
        EventHanlder::onUnitAdd().Add(late);
    });
    EventHanlder::onUnitAdd().Add(self);
    // This raise works on the subscribers it started with, so `late` stays silent. The second
    // raise finds `self` gone and calls only `late`, leaving both counters at 1.
    EventHanlder::OnUnitAdd(10);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(lateCalls, 0);
    EventHanlder::OnUnitAdd(10);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(lateCalls, 1);
}

TEST_F(EventHanlderTest, AComponentThatForgotToUnsubscribeIsNotCalledAfterItsDestruction) {
    auto* go = engine::SceneManager::CreateGameObject("counter");
    auto* counter = go->AddComponent<GemCounter>();
    EventHanlder::onGemChanged().Add(counter, &GemCounter::OnGem);
    EventHanlder::OnGemChanged(1);
    EXPECT_EQ(counter->calls, 1);
    engine::DestroyImmediate(go);
    EventHanlder::OnGemChanged(2);  // would touch freed memory if the handler were still live
}

TEST_F(EventHanlderTest, EachRaiseOperationInvokesItsOwnEventOnly) {
    std::vector<std::string> log;
    struct Owner {
    } o;
    EventHanlder::onMouseDown() +=
        Delegate<LineIndex>(&o, "d", [&](LineIndex l) { log.push_back("down" + std::to_string(int(l))); });
    EventHanlder::onMouseUp() +=
        Delegate<LineIndex>(&o, "u", [&](LineIndex l) { log.push_back("up" + std::to_string(int(l))); });
    EventHanlder::onReviewSong() += Delegate<int32_t, PageType, bool>(&o, "r", [&](int32_t id, PageType p, bool on) {
        log.push_back("review" + std::to_string(id) + std::to_string(int(p)) + (on ? "on" : "off"));
    });
    EventHanlder::MouseDown(LineIndex::RightLine);
    EventHanlder::MouseUp(LineIndex::LeftLine);
    EventHanlder::OnReviewSong(7, PageType::Favorites, true);
    // Lanes and pages are logged as their numbers: "review72on" is id 7, page 2 and true.
    EXPECT_EQ(log, (std::vector<std::string>{"down1", "up0", "review72on"}));
}

}  // namespace

namespace {

TEST_F(EventHanlderTest, SubscriptionsFromSeveralThreadsAtOnceAreNeverLost) {
    constexpr int kPerThread = 500;
    struct Owner {
    } owners[2];
    auto work = [&](int t, bool add) {
        for (int i = 0; i < kPerThread; ++i) {
            // Both threads use the same tags, but each has its own target, so neither can remove
            // the other's subscriptions.
            Delegate<int32_t> d(&owners[t], std::to_string(i), [](int32_t) {});
            if (add)
                EventHanlder::onBgChanged().Add(d);
            else
                EventHanlder::onBgChanged().Remove(d);
        }
    };
    std::thread a(work, 0, true), b(work, 1, true);
    a.join();
    b.join();
    // 1 + 2 * 500 = 1001; an addition overwritten by the other thread would make the count
    // smaller.
    EXPECT_EQ(EventHanlder::onBgChanged().Count(), 1u + 2 * kPerThread);
    std::thread c(work, 0, false), d(work, 1, false);
    c.join();
    d.join();
    EXPECT_EQ(EventHanlder::onBgChanged().Count(), 1u);
}

}  // namespace
