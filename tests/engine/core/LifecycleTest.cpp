/*
 * Steps a small world frame by frame and compares the journal of lifecycle hooks with the exact
 * sequence expected. Journal components append to the fixture's log, so a test clears it between
 * phases to look at one phase alone. Helper components create or destroy objects from inside their
 * own Update, which changes the world while the update pass is running. The last two tests leave
 * the frame loop: one checks typed component look-ups, the other the summary of frame times.
 */
#include "CoreFixture.h"

#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"

using engine::GameObject;
using Lines = std::vector<std::string>;

TEST_F(CoreTest, LifecycleRunsInOrderAcrossFrames) {
    GameObject* go = scene().CreateGameObject("a");
    go->AddComponent<Journal>(&log);
    // Awake and OnEnable run inside AddComponent because the object is active; Start waits for the
    // next frame.
    EXPECT_EQ(log, (Lines{"a:Awake", "a:OnEnable"}));
    app.Frame(0.016f);
    EXPECT_EQ(log, (Lines{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
    log.clear();
    engine::Destroy(go);
    EXPECT_TRUE(log.empty()) << "destroy is deferred to the end of the frame";
    app.Frame(0.016f);
    // An object marked for destruction still gets its whole frame, and the teardown hooks come
    // after LateUpdate.
    EXPECT_EQ(log, (Lines{"a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
    log.clear();
    app.Frame(0.016f);
    EXPECT_TRUE(log.empty());
}

TEST_F(CoreTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* go = scene().CreateGameObject("a");
    // Deactivated before the component is added, since adding it to an active object would run
    // Awake at once.
    go->SetActive(false);
    go->AddComponent<Journal>(&log);
    app.Frame(0.016f);
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    app.Frame(0.016f);
    EXPECT_EQ(log, (Lines{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(CoreTest, DeactivatingAParentDisablesItsChildrenAndStartRunsOnce) {
    GameObject* parent = scene().CreateGameObject("p");
    GameObject* child = scene().CreateGameObject("c", parent->transform());
    child->AddComponent<Journal>(&log);
    app.Frame(0.016f);
    log.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    app.Frame(0.016f);
    parent->SetActive(true);
    app.Frame(0.016f);
    // The frame spent inactive adds no Update, and the return adds OnEnable but no second Awake or
    // Start. The child's own flag stayed true throughout, so reactivating the parent is enough to
    // bring it back.
    EXPECT_EQ(log, (Lines{"c:OnDisable", "c:OnEnable", "c:Update", "c:LateUpdate"}));
}

TEST_F(CoreTest, DisabledComponentSkipsUpdateButKeepsItsObject) {
    GameObject* go = scene().CreateGameObject("a");
    auto* j = go->AddComponent<Journal>(&log);
    // Disabled before its first frame, so Start is still owed. It runs in the first frame after
    // the component is enabled again, not in the one it sat out.
    j->SetEnabled(false);
    app.Frame(0.016f);
    EXPECT_EQ(log, (Lines{"a:Awake", "a:OnEnable", "a:OnDisable"}));
    log.clear();
    j->SetEnabled(true);
    app.Frame(0.016f);
    EXPECT_EQ(log, (Lines{"a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

namespace {
// Creates another object the first time it updates.
class Spawner : public engine::Component {
public:
    explicit Spawner(Lines* log) : m_log(log) {}
    void Update() override {
        if (m_done) return;
        // Set before the object is created, so a later Update adds no second one and the journal
        // holds a single "spawned" sequence.
        m_done = true;
        gameObject()->scene()->CreateGameObject("spawned")->AddComponent<Journal>(m_log);
    }

private:
    Lines* m_log;
    bool m_done = false;
};

// Destroys a victim object in its own Update, now or at the end of the frame.
class Killer : public engine::Component {
public:
    Killer(GameObject* victim, bool immediate) : m_victim(victim), m_immediate(immediate) {}
    void Update() override {
        // Reads empty once the victim is gone, so an Update after that does nothing. A raw pointer
        // would dangle here.
        if (auto* v = m_victim.Get()) {
            if (m_immediate)
                engine::DestroyImmediate(v);
            else
                engine::Destroy(v);
        }
    }

private:
    engine::Ref<GameObject> m_victim;
    bool m_immediate;
};
}  // namespace

TEST_F(CoreTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    scene().CreateGameObject("spawner")->AddComponent<Spawner>(&log);
    app.Frame(0.016f);
    // The hooks of AddComponent run at once, even in the middle of the update pass, but Start,
    // Update and LateUpdate all wait for the next frame.
    EXPECT_EQ(log, (Lines{"spawned:Awake", "spawned:OnEnable"}));
    app.Frame(0.016f);
    EXPECT_EQ(log,
              (Lines{"spawned:Awake", "spawned:OnEnable", "spawned:Start", "spawned:Update", "spawned:LateUpdate"}));
}

TEST_F(CoreTest, DestroyFromAnotherUpdateIsSafeEitherWay) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate" : "deferred");
        log.clear();
        // The victim comes after the killer in the update order, so an immediate destroy
        // removes it from the very pass that is running.
        GameObject* victim = scene().CreateGameObject("v");
        scene().CreateGameObject("k")->AddComponent<Killer>(victim, immediate);
        // The victim object is older than the killer, but its Journal is added after the Killer
        // component, which is what puts its Update later.
        victim->AddComponent<Journal>(&log);
        app.Frame(0.016f);
        const bool updated = std::find(log.begin(), log.end(), "v:Update") != log.end();
        // A deferred destroy lets the victim's Update run later in the same pass; an immediate one
        // removes it before its turn. OnDestroy is the last entry either way.
        EXPECT_EQ(updated, !immediate);
        EXPECT_EQ(log.back(), "v:OnDestroy");
        // Drops this round's killer and scene, so the second round starts with an empty world.
        engine::SceneManager::Shutdown();
    }
}

namespace {
// Not a Component itself, so finding it means casting from the component across to another base of
// the same object.
struct Marked {
    virtual ~Marked() = default;
    int mark = 7;
};
struct Counted {
    virtual ~Counted() = default;
    int count = 3;
};
struct Plain : engine::Component {};
// Two more bases after the component: their pointers sit at other offsets.
struct Both : engine::Component, Marked, Counted {};
// Adds nothing but a distinct type: a look-up of Both must accept it, while a look-up of MoreBoth
// must reject a plain Both.
struct MoreBoth : Both {};
}  // namespace

// Look-ups remember per type pair what the cast gave; the second answer of each must be the
// first one, and base, interface and missing look-ups must match what dynamic_cast says.
TEST_F(CoreTest, ComponentLookUpsFindBasesInterfacesAndNothingAlike) {
    GameObject* a = scene().CreateGameObject("a");
    auto* plain = a->AddComponent<Plain>();
    auto* both = a->AddComponent<Both>();
    GameObject* b = scene().CreateGameObject("b");
    auto* more = b->AddComponent<MoreBoth>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(a->GetComponent<Plain>(), plain);
        EXPECT_EQ(a->GetComponent<Both>(), both);
        EXPECT_EQ(a->GetComponent<Counted>(), static_cast<Counted*>(both));
        // Reads through the pointer as well as comparing it. The two interfaces hold different
        // values, 3 and 7, so an answer with the wrong base's offset shows up here.
        EXPECT_EQ(a->GetComponent<Counted>()->count, 3);
        EXPECT_EQ(a->GetComponent<const Marked>(), static_cast<const Marked*>(both));
        EXPECT_EQ(a->GetComponent<MoreBoth>(), nullptr);
        EXPECT_EQ(b->GetComponent<Both>(), static_cast<Both*>(more));
        EXPECT_EQ(b->GetComponent<Counted>(), static_cast<Counted*>(more));
        EXPECT_EQ(b->GetComponent<Plain>(), nullptr);
        EXPECT_EQ(a->GetComponent<engine::Transform>(), a->transform());
        // The three are the object's Transform, Plain and Both; the Transform counts as a
        // component too.
        EXPECT_EQ(a->GetComponents<engine::Component>().size(), 3u);
        EXPECT_EQ(a->GetComponents<Marked>(), (std::vector<Marked*>{both}));
    }
}

TEST(FrameStats, SummarisesNearestRankPercentilesAndTheShareOverBudget) {
    // Times go in as seconds and come out as milliseconds. Sorted, the 100 frames are 97 of 4 ms,
    // then 16.7, 20 and 50. Rank 50 is therefore 4 ms, rank 99 is 20 ms and the maximum is 50 ms,
    // with 2 / 100 = 0.02 over budget.
    std::vector<double> frames(100, 0.004);
    frames[10] = 0.020;  // two over a 16.7 ms budget
    frames[50] = 0.050;
    frames[60] = 0.0167;  // on the budget is not over it
    const auto s = engine::FrameStats::Summarize(frames, 0.0167);
    EXPECT_EQ(s.frames, 100u);
    EXPECT_DOUBLE_EQ(s.p50Ms, 4.0);
    EXPECT_DOUBLE_EQ(s.p99Ms, 20.0);
    EXPECT_DOUBLE_EQ(s.maxMs, 50.0);
    EXPECT_DOUBLE_EQ(s.overBudget, 0.02);
    // No frames gives zeros rather than a division by the count; a single frame is its own value
    // at each percentile.
    const auto none = engine::FrameStats::Summarize({}, 0.0167);
    EXPECT_EQ(none.frames, 0u);
    EXPECT_EQ(none.maxMs, 0.0);
    const auto one = engine::FrameStats::Summarize({0.008}, 0.0167);
    EXPECT_DOUBLE_EQ(one.p50Ms, 8.0);
    EXPECT_DOUBLE_EQ(one.p99Ms, 8.0);
}
