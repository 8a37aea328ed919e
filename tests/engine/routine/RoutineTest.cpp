/*
 * Steps the frame clock by hand to pin down when coroutines owned by a component run, wait and
 * end. Starting a routine runs it at once to its first wait; each Frames(n, dt) call then advances
 * n frames and resumes the routines whose wait is over. Routines are ended through a handle, their
 * owner, deactivation, destruction, an exception or from within, and the tests then check that
 * counters stand still or that RunningCount is back to zero. The bodies write through pointers to
 * test locals, which must stay alive as long as a routine can resume.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "support/MotionFixture.h"
#include "engine/routine/Routine.h"

using namespace engine;

namespace {

struct Runner : Component {};

Routine WaitScaled(float sec, bool* done) {
    co_await WaitForSeconds(sec);
    *done = true;
}

Routine WaitReal(float sec, bool* done) {
    co_await WaitForSecondsRealtime(sec);
    *done = true;
}

// Counts before it waits, so *n is 1 as soon as the routine starts and 1 + k after k frames. It
// has no exit of its own and has to be stopped from outside.
Routine CountFrames(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame();
    }
}

}  // namespace

using Routines = MotionTest;

TEST_F(Routines, ScaledWaitsStopWithTheClockAndRealtimeWaitsDoNot) {
    auto* r = Make()->AddComponent<Runner>();
    bool scaled = false, real = false;
    r->StartCoroutine(WaitScaled(0.5f, &scaled));
    r->StartCoroutine(WaitReal(0.5f, &real));
    Time::SetTimeScale(0);
    // 20 frames of 0.125 s are 2.5 s of real time, far past both waits, yet the scaled clock has
    // not moved.
    Frames(20, 0.125f);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled) << "a scaled wait must never end while timeScale is 0";
    Time::SetTimeScale(1);
    // Three frames give 0.375 scaled seconds, short of 0.5; the fourth reaches 0.5 exactly, as
    // 0.125 has no rounding error in binary.
    Frames(3, 0.125f);
    EXPECT_FALSE(scaled);
    Frames(1, 0.125f);
    EXPECT_TRUE(scaled);
}

TEST_F(Routines, RunAtOnceToTheFirstWaitAndCountWaitsFromTheNextFrame) {
    auto* r = Make()->AddComponent<Runner>();
    std::vector<std::string> log;
    auto body = [](std::vector<std::string>* out) -> Routine {
        out->push_back("start " + std::to_string(Time::frameCount()));
        co_await NextFrame();
        out->push_back("frame " + std::to_string(Time::frameCount()));
        co_await WaitForSeconds(0.5f);
        out->push_back("half " + std::to_string(Time::frameCount()));
        co_await WaitForSeconds(0);
        out->push_back("zero " + std::to_string(Time::frameCount()));
    };
    Frames(1, 0.25f);
    r->StartCoroutine(body(&log));
    EXPECT_EQ(log, std::vector<std::string>{"start 1"});
    // The half-second wait begins in frame 2, whose own 0.25 s does not count; frames 3 and 4
    // supply the 0.5 s. A wait of zero still gives up the rest of its frame, hence 5 and not 4.
    Frames(5, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "frame 2", "half 4", "zero 5"}));
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(Routines, StopOneStopAllAndStopWithTheOwner) {
    auto* a = Make("a")->AddComponent<Runner>();
    auto* b = Make("b")->AddComponent<Runner>();
    int n1 = 0, n2 = 0, n3 = 0;
    RoutineHandle h1 = a->StartCoroutine(CountFrames(&n1));
    a->StartCoroutine(CountFrames(&n2));
    b->StartCoroutine(CountFrames(&n3));
    Frames(2, 0.1f);
    EXPECT_EQ(n1, 3);
    // Stopping by handle leaves the owner's other routine running: n1 stays at 3 while n2 goes on
    // to 4.
    a->StopCoroutine(h1);
    EXPECT_FALSE(h1.IsRunning());
    Frames(1, 0.1f);
    EXPECT_EQ(n1, 3);
    EXPECT_EQ(n2, 4);
    a->StopAllCoroutines();
    Frames(1, 0.1f);
    EXPECT_EQ(n2, 4);
    EXPECT_EQ(n3, 5);
    // Destroy is deferred, so the first of the next two frames still resumes the routine (n3 goes
    // from 5 to 6) and the second does not.
    Destroy(b->gameObject());
    Frames(2, 0.1f);
    EXPECT_EQ(n3, 6) << "runs in the frame of the deferred destroy, then stops with its component";
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(Routines, DeactivatingTheObjectStopsThemButDisablingTheComponentDoesNot) {
    GameObject* parent = Make("parent");
    GameObject* child = SceneManager::CreateGameObject("child", parent->transform());
    auto* r = child->AddComponent<Runner>();
    int n = 0;
    // A disabled component may still start and run routines; what counts is whether its object is
    // active.
    r->SetEnabled(false);
    RoutineHandle h = r->StartCoroutine(CountFrames(&n));
    Frames(2, 0.1f);
    EXPECT_EQ(n, 3);
    // Deactivating a parent reaches routines on its children at once, with no frame in between.
    // Reactivating does not resume them, so n stays at 3.
    parent->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    parent->SetActive(true);
    Frames(2, 0.1f);
    EXPECT_EQ(n, 3);

    std::vector<std::string> warnings;
    int listener = Log::AddListener([&](Log::Level level, const std::string& m) {
        if (level == Log::Level::Warning) warnings.push_back(m);
    });
    child->SetActive(false);
    // The body is not even run to its first wait, which would have made n 4; the caller gets a
    // handle that is not running, and one warning is logged.
    EXPECT_FALSE(r->StartCoroutine(CountFrames(&n)).IsRunning());
    Log::RemoveListener(listener);
    EXPECT_EQ(n, 3) << "a routine on an inactive object must not run";
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(Routines, WaitUntilNestedRoutinesAndAwaitedHandles) {
    auto* r = Make()->AddComponent<Runner>();
    bool flag = false;
    std::vector<std::string> log;
    auto inner = [](std::vector<std::string>* out) -> Routine {
        out->push_back("inner in");
        co_await NextFrame();
        out->push_back("inner out");
    };
    // The captures live in this closure and not in the coroutine frame, so the lambda must be a
    // named local that outlives the routine.
    auto outer = [&](std::vector<std::string>* out) -> Routine {
        co_await WaitUntil([&flag] { return flag; });
        out->push_back("flag");
        co_await inner(out);
        out->push_back("after inner");
    };
    RoutineHandle h = r->StartCoroutine(outer(&log));
    auto waiter = [](RoutineHandle other, std::vector<std::string>* out) -> Routine {
        co_await other;
        out->push_back("waiter");
    };
    r->StartCoroutine(waiter(h, &log));
    Frames(3, 0.1f);
    EXPECT_TRUE(log.empty());
    flag = true;
    // Awaiting a nested routine runs it to its first wait in the same frame, so both entries
    // appear together.
    Frames(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"flag", "inner in"}));
    // When the inner routine ends, the outer one carries on in that frame, and so does the routine
    // awaiting the outer one's handle.
    Frames(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"flag", "inner in", "inner out", "after inner", "waiter"}));
}

TEST_F(Routines, StoppingANestedRoutineFreesEveryFrameAndAThrowEndsOnlyItsRoutine) {
    // Each coroutine frame holds its own copy of this pointer as a parameter, so the use count
    // shows whether frames are still allocated.
    auto* r = Make()->AddComponent<Runner>();
    auto alive = std::make_shared<int>(0);
    auto inner = [](std::shared_ptr<int>) -> Routine {
        for (;;) co_await NextFrame();
    };
    auto outer = [&](std::shared_ptr<int> keep) -> Routine { co_await inner(keep); };
    RoutineHandle h = r->StartCoroutine(outer(alive));
    EXPECT_GT(alive.use_count(), 1);
    Frames(2, 0.1f);
    RoutineScheduler::Stop(h);
    EXPECT_EQ(alive.use_count(), 1) << "stopping must destroy the nested frames too";

    std::vector<std::string> errors;
    int listener = Log::AddListener([&](Log::Level level, const std::string& m) {
        if (level == Log::Level::Error) errors.push_back(m);
    });
    int n = 0;
    auto thrower = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    RoutineHandle bad = r->StartCoroutine(thrower());
    // Started after the thrower and still counting to 3, which shows that the exception neither
    // leaves the scheduler nor costs the other routines a frame.
    r->StartCoroutine(CountFrames(&n));
    Frames(2, 0.1f);
    Log::RemoveListener(listener);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_EQ(n, 3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(Routines, ARoutineMayStopItselfOrDestroyItsOwnerWhileItRuns) {
    auto* r = Make()->AddComponent<Runner>();
    int after = 0;
    RoutineHandle self;
    // Takes a pointer to the handle because the handle is assigned after StartCoroutine returns,
    // when the body has already run to its first wait. The NextFrame before the Stop makes sure it
    // is set.
    auto stopper = [](RoutineHandle* h, int* n) -> Routine {
        co_await NextFrame();
        RoutineScheduler::Stop(*h);
        co_await NextFrame();
        ++*n;
    };
    self = r->StartCoroutine(stopper(&self, &after));
    auto destroyer = [](Component* owner, int* n) -> Routine {
        co_await NextFrame();
        // The owner goes away while its routine is on the call stack. The body must not touch
        // owner after this; at the next wait it is dropped, so the increment is not reached.
        DestroyImmediate(owner->gameObject());
        co_await NextFrame();
        ++*n;
    };
    auto* doomed = Make("doomed")->AddComponent<Runner>();
    doomed->StartCoroutine(destroyer(doomed, &after));
    Frames(4, 0.1f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}
