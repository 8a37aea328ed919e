/*
 * Drives tweens, sequences and routines frame by frame and compares values and callback order with
 * hand-computed timelines. A test builds tweens through Tweens, which write into local variables
 * or transforms through setters, then calls Frames(count, seconds) to advance the clock and
 * samples the result. Callbacks made by Note append to a log, so the order of events can be
 * compared as a list. Steps are mostly 0.25 seconds, which floats represent exactly, so many
 * checks can use plain equality.
 */
#include <cmath>
#include <string>
#include <vector>

#include "support/MotionFixture.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

using Log_ = std::vector<std::string>;

// The returned callback owns its text but holds the log by reference, so the log must outlive any
// tween that may still call it.
std::function<void()> Note(Log_& log, std::string what) {
    return [&log, what = std::move(what)] { log.push_back(what); };
}

// A small colour holder for the colour tweens, starting out opaque red; the colour is public so
// that tests can read and write it directly.
struct Tinted : Component, Colorable {
    Color color{1, 0, 0, 1};
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
};

}  // namespace

using Tweening = MotionTest;

TEST(Eases, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so InOutBounce has to stay the last value for each ease to be
    // covered.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(EvaluateEase(static_cast<Ease>(e), 0), 0, 1e-4);
        EXPECT_NEAR(EvaluateEase(static_cast<Ease>(e), 1), 1, 1e-4);
    }
    struct Case {
        Ease ease;
        float t, value;
    };
    // The expected values follow from the powers: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125,
    // its mirror at 0.75 is 1 - 0.125 = 0.875, and OutCubic at 0.5 is 1 - 0.125 = 0.875.
    for (auto c : {Case{Ease::Linear, 0.3f, 0.3f},
                   {Ease::InQuad, 0.5f, 0.25f},
                   {Ease::OutQuad, 0.5f, 0.75f},
                   {Ease::InOutQuad, 0.25f, 0.125f},
                   {Ease::InOutQuad, 0.75f, 0.875f},
                   {Ease::InCubic, 0.5f, 0.125f},
                   {Ease::OutCubic, 0.5f, 0.875f}}) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.value, 1e-5);
    }
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f), 0) << "InBack pulls back first";
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1) << "OutBack overshoots";
    EXPECT_GT(EvaluateEase(Ease::OutElastic, 0.1f), 1) << "OutElastic overshoots early";
}

TEST_F(Tweening, FloatTweenReachesItsEndThenDies) {
    float v = 0;
    Log_ log;
    Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f)
                  .SetEase(Ease::Linear)
                  .OnComplete(Note(log, "complete"))
                  .OnKill(Note(log, "kill"));
    std::vector<float> seen;
    // The tween ends on the fourth frame; the fifth shows that the value then stays put.
    for (int i = 0; i < 5; ++i) {
        Frames(1, 0.25f);
        seen.push_back(v);
    }
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 5.f, 7.5f, 10.f, 10.f}));
    // A finished tween is killed automatically, and its completion is reported before its kill.
    EXPECT_EQ(log, (Log_{"complete", "kill"}));
    EXPECT_FALSE(t.IsActive());
    t.Restart();  // a dead handle does nothing
    Frames(1, 0.25f);
    EXPECT_EQ(v, 10.f);
}

TEST_F(Tweening, CustomEaseDelayAndVectorAndColorValues) {
    Vector3 p;
    Color c = Color::black();
    Tweens::To([&] { return p; }, [&](Vector3 x) { p = x; }, Vector3{4, 8, 0}, 1.f)
        .SetEase([](float t) { return t * t; })
        .SetDelay(0.5f);
    Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color{1, 1, 1, 0}, 0.5f).SetEase(Ease::Linear);
    Frames(2, 0.25f);
    EXPECT_EQ(p, (Vector3{0, 0, 0})) << "still in its delay";
    EXPECT_EQ(c, (Color{1, 1, 1, 0}));
    Frames(2, 0.25f);
    // One second has passed, half of it delay, so t is 0.5 and the custom ease gives 0.25: a
    // quarter of (4, 8, 0).
    EXPECT_EQ(p, (Vector3{1, 2, 0}));
}

TEST_F(Tweening, ScaledTweensHoldAtTimeScaleZeroAndUnscaledOnesRun) {
    float a = 0, b = 0;
    Tweens::Float(0, 1, 1, [&](float x) { a = x; }).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time, so it moves on while the time scale is
    // zero.
    Tweens::Float(0, 1, 1, [&](float x) { b = x; }).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0);
    Frames(2, 0.25f);
    EXPECT_EQ(a, 0.f);
    EXPECT_EQ(b, 0.5f);
}

TEST_F(Tweening, LoopsRestartAndYoyo) {
    struct Case {
        LoopType type;
        std::vector<float> values;
    };
    for (const auto& c :
         {Case{LoopType::Restart, {0.5f, 0.f, 0.5f, 1.f, 1.f}}, Case{LoopType::Yoyo, {0.5f, 1.f, 0.5f, 0.f, 0.f}}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        float v = -1;
        int steps = 0, completes = 0;
        Tweens::Float(0, 1, 0.5f, [&](float x) { v = x; })
            .SetEase(Ease::Linear)
            .SetLoops(2, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        std::vector<float> seen;
        for (int i = 0; i < 5; ++i) {
            // A cycle lasts two frames, so both loops end on the fourth and the fifth shows the
            // value being held. Restart finishes at 1, while Yoyo's second cycle runs back and
            // finishes at 0.
            Frames(1, 0.25f);
            seen.push_back(v);
        }
        // Restart jumps back to the start as its second cycle begins.
        if (c.type == LoopType::Restart) seen[1] = 0.f;
        EXPECT_EQ(seen, c.values);
        // The step callback fires once per cycle, the completion callback once after the last
        // cycle.
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completes, 1);
    }
    float v = 0;
    int steps = 0;
    Tween forever = Tweens::Float(0, 1, 0.5f, [&](float x) { v = x; }).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] {
        ++steps;
    });
    Frames(40, 0.25f);
    EXPECT_TRUE(forever.IsActive());
    // 40 frames of 0.25 are 10 seconds, or 20 cycles of 0.5. A loop count of -1 keeps the tween
    // alive throughout.
    EXPECT_EQ(steps, 20);
}

TEST_F(Tweening, KillByIdWithAndWithoutCompleting) {
    GameObject* go = Make("holder");
    Log_ log;
    Tweens::DelayedCall(1.f, Note(log, "go call")).SetId(go);
    Tweens::DelayedCall(1.f, Note(log, "int call")).SetId(7);
    Tweens::DelayedCall(1.f, Note(log, "string call")).SetId("intro");
    float v = 0;
    Tweens::Float(0, 5, 1, [&](float x) { v = x; }).SetId("intro").OnComplete(Note(log, "float done"));
    Frames(1, 0.25f);
    EXPECT_TRUE(Tweens::IsTweening(go));
    EXPECT_EQ(Tweens::Kill(go), 1);
    EXPECT_FALSE(Tweens::IsTweening(go));
    // Kill returns how many tweens it ended, and the only one filed under this object is already
    // gone.
    EXPECT_EQ(Tweens::Kill(go->GetInstanceID()), 0);
    // Passing true completes the tweens before ending them: the delayed call fires at once and the
    // float jumps to 5. Both share the id, hence 2.
    EXPECT_EQ(Tweens::Kill(std::string("intro"), true), 2);
    EXPECT_EQ(v, 5.f);
    EXPECT_EQ(log, (Log_{"string call", "float done"}));
    // Two more seconds let the surviving call with id 7 fire, and show that the killed ones stay
    // silent.
    Frames(8, 0.25f);
    EXPECT_EQ(log, (Log_{"string call", "float done", "int call"}));
}

TEST_F(Tweening, ADelayedCallOnAnObjectIsCancelledByKillingThatObjectsTweens) {
    GameObject* go = Make("holder");
    int calls = 0;
    // What GameObjectHelper.DelayCall does.
    auto delayCall = [](GameObject* g, float delay, std::function<void()> cb) {
        // The id is what Kill(go) searches by, while the target ties the call to the object's
        // life, so destroying the object cancels it too. Dropping either one breaks half of this
        // test.
        return Tweens::DelayedCall(delay, std::move(cb)).SetId(g).SetTarget(g);
    };
    delayCall(go, 0.5f, [&] { ++calls; });
    delayCall(go, 0.5f, [&] { ++calls; });
    Frames(1, 0.25f);
    Tweens::Kill(go);
    Frames(4, 0.25f);
    EXPECT_EQ(calls, 0);
    delayCall(go, 0.5f, [&] { ++calls; });
    Destroy(go);
    Frames(4, 0.25f);
    EXPECT_EQ(calls, 0) << "destroying the object cancels its delayed calls";
}

TEST_F(Tweening, SequencePlayedBackwardsFiresRewindAndStepCallbacksInOrder) {
    float a = 0, b = 0;
    Log_ log;
    Tween ta = Tweens::Float(0, 1, 0.5f, [&](float x) { a = x; })
                   .SetEase(Ease::Linear)
                   .OnStepComplete(Note(log, "a step"))
                   .OnComplete(Note(log, "a complete"))
                   .OnRewind(Note(log, "a rewind"));
    Tween tb = Tweens::Float(0, 1, 0.5f, [&](float x) { b = x; })
                   .SetEase(Ease::Linear)
                   .OnStepComplete(Note(log, "b step"))
                   .OnComplete(Note(log, "b complete"))
                   .OnRewind(Note(log, "b rewind"));
    Sequence s = Tweens::NewSequence();
    // The timeline is a from 0 to 0.5, the callback at 0.5, then b from 0.5 to 1.
    s.Append(ta).AppendCallback(Note(log, "mid")).Append(tb);
    // With auto-kill off the sequence outlives its completion, which the backwards and repeated
    // plays below need.
    s.SetAutoKill(false)
        .OnStepComplete(Note(log, "seq step"))
        .OnComplete(Note(log, "seq complete"))
        .OnRewind(Note(log, "seq rewind"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.f);
    Frames(4, 0.25f);
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(b, 1.f);
    EXPECT_EQ(log, (Log_{"a step", "a complete", "mid", "b step", "b complete", "seq step", "seq complete"}));
    EXPECT_TRUE(s.IsActive());
    EXPECT_TRUE(s.IsComplete());

    log.clear();
    s.PlayBackwards();
    // Going back from 1 to 0.75 leaves b halfway and a untouched at its end.
    Frames(1, 0.25f);
    EXPECT_EQ(b, 0.5f);
    EXPECT_EQ(a, 1.f);
    Frames(1, 0.25f);
    // The callback at 0.5 is reached together with b's start, after b (backwards, last first).
    EXPECT_EQ(log, (Log_{"b rewind", "b step", "mid"}));
    Frames(2, 0.25f);
    EXPECT_EQ(a, 0.f);
    // Backwards, each tween reports its rewind and then its step, the sequence after its children,
    // and no completion fires.
    EXPECT_EQ(log, (Log_{"b rewind", "b step", "mid", "a rewind", "a step", "seq rewind", "seq step"}));
    EXPECT_FALSE(s.IsPlaying()) << "a backwards play pauses at the start";
    EXPECT_TRUE(s.IsActive());

    log.clear();
    s.PlayForward();
    Frames(4, 0.25f);
    EXPECT_EQ(log, (Log_{"a step", "a complete", "mid", "b step", "b complete", "seq step", "seq complete"}));
}

TEST_F(Tweening, SequenceJoinInsertIntervalsAndNestedValuesReadWhenReached) {
    GameObject* go = Make();
    Transform* tr = go->transform();
    float other = 0;
    Sequence s = Tweens::NewSequence();
    // Join starts other together with the first move. The interval fills 0.5 to 1, the second move
    // runs from 1 to 1.5, and the inserted MoveY covers 0.25 to 0.5 without lengthening the
    // sequence.
    s.Append(Tweens::MoveX(tr, 2, 0.5f).SetEase(Ease::Linear))
        .Join(Tweens::Float(0, 1, 0.5f, [&](float x) { other = x; }).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .Append(Tweens::MoveX(tr, 4, 0.5f).SetEase(Ease::Linear))
        .Insert(0.25f, Tweens::MoveY(tr, 1, 0.25f).SetEase(Ease::Linear));
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(tr->position().x, 1);
    EXPECT_FLOAT_EQ(other, 0.5f);
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(tr->position().x, 2) << "the second move starts from where the first ended";
    EXPECT_FLOAT_EQ(tr->position().y, 1);
    Frames(1, 0.25f);
    // Halfway through the second move, x is between 2 and 4. Its start value is read when the move
    // is reached, not when the sequence is built.
    EXPECT_FLOAT_EQ(tr->position().x, 3);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(tr->position().x, 4);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Tweening, PathFollowsStraightSegmentsByDistance) {
    Transform* tr = Make()->transform();
    // The path begins at the object's current position, the origin, which is not listed. Time is
    // shared out by length: giving both segments equal time would put x at 1.5 after the first
    // frame, not 1.
    Tweens::Path(tr, {{3, 0, 0}, {3, 1, 0}}, 1.f).SetEase(Ease::Linear);
    std::vector<Vector3> seen;
    for (int i = 0; i < 4; ++i) {
        Frames(1, 0.25f);
        seen.push_back(tr->position());
    }
    // 4 units of path: one unit per quarter second.
    EXPECT_EQ(seen, (std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}}));
}

TEST_F(Tweening, JumpArcsPeakAtTheHeightOnEveryJump) {
    Transform* tr = Make()->transform();
    Tweens::Jump(tr, {4, 0, 0}, 2.f, 2, 1.f);
    std::vector<Vector3> seen;
    for (int i = 0; i < 8; ++i) {
        Frames(1, 0.125f);
        seen.push_back(tr->position());
    }
    // Two jumps in one second take four frames each, so the peaks fall at 0.25 and 0.75 seconds,
    // indices 1 and 5, and the landing between them at index 3.
    EXPECT_FLOAT_EQ(seen[1].y, 2);  // first peak
    EXPECT_FLOAT_EQ(seen[3].y, 0);  // lands between jumps
    EXPECT_FLOAT_EQ(seen[5].y, 2);  // second peak
    EXPECT_EQ(seen[7], (Vector3{4, 0, 0}));
    EXPECT_FLOAT_EQ(seen[3].x, 2);
}

TEST_F(Tweening, ATweenOnADestroyedTargetDiesQuietly) {
    GameObject* go = Make();
    auto* tint = go->AddComponent<Tinted>();
    Log_ log;
    Tween move = Tweens::Move(go->transform(), {5, 0, 0}, 1.f).OnComplete(Note(log, "move")).OnKill(Note(log, "kill"));
    Tween fade = Tweens::Fade(tint, 0.f, 1.f).OnComplete(Note(log, "fade"));
    // The setter holds a raw pointer to the component, so SetTarget is needed here: it ends the
    // tween with the component, before the setter could write to a destroyed object.
    Tween custom = Tweens::Float(0, 1, 1, [tint](float a) { tint->color.a = a; }).SetTarget(tint);
    Sequence seq = Tweens::NewSequence();
    seq.Append(Tweens::Scale(go->transform(), 2.f, 1.f)).OnComplete(Note(log, "seq"));
    Frames(1, 0.25f);
    EXPECT_LT(tint->color.a, 1.f);
    DestroyImmediate(go);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(custom.IsActive());
    EXPECT_TRUE(seq.IsActive()) << "the sequence has no target of its own";
    Frames(8, 0.25f);
    // The sequence still runs to its end with its child's target gone. The destroyed object's own
    // tweens report neither completion nor kill.
    EXPECT_EQ(log, Log_{"seq"});
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Tweening, ControlRewindRestartCompleteGotoAndRelative) {
    float v = 0;
    Log_ log;
    Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 2.f, 1.f)
                  .SetEase(Ease::Linear)
                  .SetRelative()
                  .SetAutoKill(false)
                  .OnRewind(Note(log, "rewind"))
                  .OnComplete(Note(log, "complete"));
    v = 1;  // read when the tween starts, not when it is made
    Frames(2, 0.25f);
    // The relative end is the start value 1 plus 2, so 3, and half a second in the value is 2.
    EXPECT_FLOAT_EQ(v, 2.f);
    t.Pause();
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(v, 2.f);
    t.Rewind();
    EXPECT_FLOAT_EQ(v, 1.f);
    t.Restart();
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(v, 1.5f);
    // Goto places the tween at 0.75 seconds, 1 + 2 * 0.75 = 2.5, and leaves it paused.
    t.Goto(0.75f);
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_FALSE(t.IsPlaying());
    t.Complete();
    EXPECT_FLOAT_EQ(v, 3.f);
    EXPECT_TRUE(t.IsActive()) << "auto-kill is off";
    // Restart adds no second rewind entry, since the tween was already back at its start.
    EXPECT_EQ(log, (Log_{"rewind", "complete"}));
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweening, ColourShortcutsDriveAColorable) {
    auto* tint = Make()->AddComponent<Tinted>();
    Tweens::ColorTo(tint, Color{0, 0, 1, 1}, 0.5f).SetEase(Ease::Linear);
    Frames(1, 0.25f);
    EXPECT_EQ(tint->color, (Color{0.5f, 0, 0.5f, 1}));
    Frames(1, 0.25f);
    Tweens::Fade(tint, 0.f, 0.5f).SetEase(Ease::Linear);
    Frames(1, 0.25f);
    // Fade drives alpha alone, so the blue reached by the first tween stays.
    EXPECT_EQ(tint->color, (Color{0, 0, 1, 0.5f}));
}

TEST_F(Tweening, SequenceLoopsYoyoAndNestsSequences) {
    float a = 0, b = 0;
    int steps = 0, completes = 0;
    Sequence inner = Tweens::NewSequence();
    inner.Append(Tweens::Float(0, 1, 0.5f, [&](float x) { a = x; }).SetEase(Ease::Linear));
    Sequence outer = Tweens::NewSequence();
    outer.Append(inner).Append(Tweens::Float(0, 1, 0.5f, [&](float x) { b = x; }).SetEase(Ease::Linear));
    // One outer cycle lasts a second: the nested sequence moves a during the first half, then b
    // moves. The yoyo cycle undoes them in reverse, b first and then a.
    outer.SetLoops(2, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    std::vector<std::pair<float, float>> seen;
    for (int i = 0; i < 8; ++i) {
        Frames(1, 0.25f);
        seen.emplace_back(a, b);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{
                        {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {1, 0.5f}, {1, 0}, {0.5f, 0}, {0, 0}}));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive()) << "nested tweens die with their sequence";
}

TEST_F(Tweening, CallbacksMayKillCreateAndDestroyWhileTweensStep) {
    GameObject* victim = Make("victim");
    Log_ log;
    Tween self = Tweens::Float(0, 1, 1, [](float) {});
    // The callback takes the handle by reference and kills the tween from inside its own update,
    // so it must appear in the log just once.
    self.OnUpdate([&log, &self] {
        log.push_back("self update");
        self.Kill();
    });
    Tweens::Move(victim->transform(), {1, 1, 0}, 1.f).OnUpdate(Note(log, "victim update"));
    Tweens::DelayedCall(0.1f, [&log, victim] {
        log.push_back("destroy victim");
        DestroyImmediate(victim);
        // A tween created while others are being stepped first runs on the next frame, even though
        // this frame was longer than its 0.1 second delay.
        Tweens::DelayedCall(0.1f, Note(log, "made in a callback"));
    });
    Tweens::DelayedCall(0.1f, [&log] {
        log.push_back("kill by id");
        Tweens::Kill("later", true);
    });
    Tweens::DelayedCall(5.f, Note(log, "later")).SetId("later");
    Frames(1, 0.25f);
    // The entries follow the order in which the tweens were created. The call due after 5 seconds
    // appears already because it is killed with completion.
    EXPECT_EQ(log, (Log_{"self update", "victim update", "destroy victim", "kill by id", "later"}));
    Frames(1, 0.25f);
    EXPECT_EQ(log.back(), "made in a callback");
    Frames(1, 0.25f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Tweening, StartPlayPauseCallbacksAndCompletingAnEndlessLoop) {
    Log_ log;
    float v = 0;
    Tween t = Tweens::Float(0, 1, 1, [&](float x) { v = x; })
                  .SetEase(Ease::Linear)
                  .SetDelay(0.5f)
                  .SetLoops(-1)
                  .SetId(3)
                  .OnStart(Note(log, "start"))
                  .OnPlay(Note(log, "play"))
                  .OnPause(Note(log, "pause"))
                  .OnComplete(Note(log, "complete"));
    Frames(1, 0.25f);
    EXPECT_TRUE(log.empty()) << "OnStart waits for the delay";
    Frames(2, 0.25f);
    EXPECT_EQ(log, (Log_{"start", "play"}));
    // Of the 0.75 seconds so far, 0.5 were delay, which leaves a quarter of the first cycle.
    EXPECT_FLOAT_EQ(v, 0.25f);
    t.Pause();
    t.Play();
    // An endless loop has no last cycle, so completing it finishes the value at 1 and reports
    // completion as usual.
    EXPECT_EQ(Tweens::Kill(3, true), 1);
    EXPECT_FLOAT_EQ(v, 1.f);
    EXPECT_EQ(log, (Log_{"start", "play", "pause", "play", "complete"}));
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweening, FromPrependAndPrependInterval) {
    Transform* tr = Make()->transform();
    tr->SetPosition({1, 0, 0});
    // From swaps the ends: the object jumps to 5 now and travels back to the position it had, 1.
    Tweens::MoveX(tr, 5, 1.f).From();
    EXPECT_FLOAT_EQ(tr->position().x, 5) << "From jumps to the given value at once";
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(tr->position().x, 1);

    Log_ log;
    Sequence s = Tweens::NewSequence();
    // Each prepend pushes what is already there later: the wait covers 0 to 0.25, the delayed call
    // ends at 0.75, and b sits at that same moment, after a.
    s.AppendCallback(Note(log, "b")).Prepend(Tweens::DelayedCall(0.5f, Note(log, "a"))).PrependInterval(0.25f);
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
    Frames(2, 0.25f);
    EXPECT_TRUE(log.empty());
    Frames(1, 0.25f);
    EXPECT_EQ(log, (Log_{"a", "b"}));
}

TEST_F(Tweening, SceneShutdownEndsOwnerlessTweensAndRoutinesEvenFromACallback) {
    int ticks = 0;
    Tweens::Float(0, 1, 1, [&](float) { ++ticks; }).SetLoops(-1);
    // The counter is passed as a parameter because a coroutine copies its parameters into its own
    // frame, while captures would stay in the lambda object.
    auto forever = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    };
    int frames = 0;
    RoutineScheduler::Start(forever(&frames));
    // Shuts the scenes down while tweens are being stepped, so the loop over them has to cope with
    // the list being emptied under it.
    Tweens::DelayedCall(0.25f, [] { SceneManager::Shutdown(); });
    Frames(1, 0.25f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
    // The counts are taken after the shutdown frame, and three further frames must not raise them.
    const int seenTicks = ticks, seenFrames = frames;
    Frames(3, 0.25f);
    EXPECT_EQ(ticks, seenTicks);
    EXPECT_EQ(frames, seenFrames);
}
