/*
 * Steps an AnimationState by hand and checks its two outputs: the events it reports and the pose
 * it gives a skeleton. SetUp builds a new state for each test and hooks a logging listener onto
 * four event kinds, so the calls that set, queue, clear or update animations leave entries in a
 * shared log. Take empties that log, and Rotation samples one bone without advancing time. The
 * expected angles rest on "swing" turning that bone evenly from 0 to 90 degrees in one second and
 * on "hold" leaving it at 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonFixture.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;

namespace {

// Records every event as "type:animation" in delivery order.
class AnimationStateTest : public testing::Test {
protected:
    // The listeners are added before any animation is set, so the first start event is logged too.
    void SetUp() override {
        data = ArmData();
        ASSERT_TRUE(data);
        state = std::make_unique<AnimationState>(data);
        skeleton = std::make_unique<Skeleton>(data);
        const std::pair<TrackEventType, const char*> kinds[] = {{TrackEventType::Start, "start"},
                                                                {TrackEventType::Interrupt, "interrupt"},
                                                                {TrackEventType::Complete, "complete"},
                                                                {TrackEventType::End, "end"}};
        for (auto [type, label] : kinds) {
            std::string l = label;
            state->AddListener(type, [this, l](TrackEntry& e) { log.push_back(l + ":" + e.animationName()); });
        }
    }
    // Returns to the setup pose first, so the result depends on the state alone and not on what an
    // earlier Apply left behind.
    float Rotation() {
        skeleton->SetToSetupPose();
        state->Apply(*skeleton);
        return skeleton->bones()[1].rotation - 10;  // minus the setup rotation
    }
    // Hands over the log and leaves it empty, so each expectation covers just the events since the
    // previous call. Tests also call it bare to discard events they do not care about.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::shared_ptr<SkeletonData> data;
    std::unique_ptr<AnimationState> state;
    std::unique_ptr<Skeleton> skeleton;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

// With no mix time there is nothing to fade, so the old entry ends inside the SetAnimation call
// and mixingFrom is null straight away.
TEST_F(AnimationStateTest, ReplacingWithoutMixEndsTheOldBeforeStartingTheNew) {
    ASSERT_TRUE(state->SetAnimation(0, "swing", false));
    EXPECT_EQ(Take(), Log{"start:swing"});
    state->Update(0.5f);
    state->SetAnimation(0, "hold", true);
    EXPECT_EQ(Take(), (Log{"interrupt:swing", "end:swing", "start:hold"}));
    EXPECT_EQ(state->GetCurrent(0)->animationName(), "hold");
    EXPECT_EQ(state->GetCurrent(0)->mixingFrom(), nullptr);
}

TEST_F(AnimationStateTest, CrossFadeBlendsAndEndsTheOldWhenDone) {
    state->defaultMix = 0.2f;
    state->SetAnimation(0, "swing", true);
    state->Update(0.5f);
    EXPECT_NEAR(Rotation(), 45, 1e-3);
    Take();
    TrackEntry* hold = state->SetAnimation(0, "hold", true);
    EXPECT_FLOAT_EQ(hold->mixDuration, 0.2f);
    // No end event yet: the interrupted entry lives on as the source of the fade and keeps
    // advancing.
    EXPECT_EQ(Take(), (Log{"interrupt:swing", "start:hold"}));
    state->Update(0.1f);  // half way: swing (now at 0.6 s, 54 deg) weighs one half
    EXPECT_NEAR(Rotation(), 27, 1e-3);
    EXPECT_TRUE(Take().empty());
    // The fade has now run 0.1 + 0.1 = 0.2 s, its full length, so the old entry is released and
    // reports its end.
    state->Update(0.1f);
    EXPECT_EQ(Take(), Log{"end:swing"});
    EXPECT_NEAR(Rotation(), 0, 1e-3);
    EXPECT_EQ(hold->mixingFrom(), nullptr);
}

TEST_F(AnimationStateTest, SetMixOverridesTheDefaultForAPair) {
    state->defaultMix = 0.2f;
    // The pair is ordered: swing to hold cuts at once, while hold to swing still takes the default
    // 0.2 s.
    state->SetMix("swing", "hold", 0);
    state->SetAnimation(0, "swing", true);
    EXPECT_FLOAT_EQ(state->SetAnimation(0, "hold", true)->mixDuration, 0);
    EXPECT_FLOAT_EQ(state->SetAnimation(0, "swing", true)->mixDuration, 0.2f);
}

TEST_F(AnimationStateTest, CompleteFiresAtEachLoopEndAndOnceWithoutLoop) {
    state->SetAnimation(0, "swing", true);
    Take();
    for (int i = 0; i < 5; ++i) state->Update(0.5f);  // 2.5 s: loop ends at 1 and 2
    EXPECT_EQ(Take(), (Log{"complete:swing", "complete:swing"}));
    // Track time goes from 2.5 to 4.5 and passes the loop ends at 3 and 4.
    state->Update(2.0f);  // one update across two loop ends reports both
    EXPECT_EQ(Take(), (Log{"complete:swing", "complete:swing"}));

    state->SetAnimation(0, "swing", false);
    Take();
    state->Update(0.9f);
    EXPECT_TRUE(Take().empty());
    // 0.9 + 0.2 = 1.1 s passes the end at 1 s. Later updates report nothing more, and the finished
    // entry stays current.
    state->Update(0.2f);
    EXPECT_EQ(Take(), Log{"complete:swing"});
    state->Update(5);
    EXPECT_TRUE(Take().empty());
    EXPECT_NEAR(Rotation(), 90, 1e-3);  // holds its last pose
    EXPECT_EQ(state->GetCurrent(0)->animationName(), "swing");
}

TEST_F(AnimationStateTest, TimeScalesMultiply) {
    state->timeScale = 2;
    TrackEntry* e = state->SetAnimation(0, "swing", true);
    e->timeScale = 0.5f;
    // 0.25 s times 2 for the state times 0.5 for the entry gives 0.25 s of track time.
    state->Update(0.25f);
    EXPECT_NEAR(e->trackTime(), 0.25f, 1e-6);
    state->timeScale = 0;
    state->Update(1);
    EXPECT_NEAR(e->trackTime(), 0.25f, 1e-6);
}

TEST_F(AnimationStateTest, QueuedEntryStartsAtTheEndOfTheLastOne) {
    state->SetAnimation(0, "swing", false);
    // A delay of 0 means "after the previous entry" and is resolved on the spot to swing's length,
    // 1 s.
    TrackEntry* queued = state->AddAnimation(0, "hold", true, 0);
    ASSERT_TRUE(queued);
    EXPECT_FLOAT_EQ(queued->delay, 1);
    Take();
    state->Update(0.75f);
    EXPECT_TRUE(Take().empty());
    // Swing reaches 1.25 s, so hold starts 0.25 s in. Swing's completion is reported before the
    // switch that it leads to.
    state->Update(0.5f);
    EXPECT_EQ(Take(), (Log{"complete:swing", "interrupt:swing", "end:swing", "start:hold"}));
    EXPECT_NEAR(state->GetCurrent(0)->trackTime(), 0.25f, 1e-5);  // the overshoot carries over
}

TEST_F(AnimationStateTest, AddWithPositiveDelayAndOnAnEmptyTrack) {
    // With nothing to follow on the track, the delay counts from now: 0.75 s of update leaves 0.25
    // s of track time once it starts.
    TrackEntry* first = state->AddAnimation(0, "swing", true, 0.5f);
    ASSERT_TRUE(first);
    EXPECT_TRUE(Take().empty());  // waits for its delay
    EXPECT_NEAR(Rotation(), 0, 1e-4);
    state->Update(0.75f);
    EXPECT_EQ(Take(), Log{"start:swing"});
    EXPECT_NEAR(first->trackTime(), 0.25f, 1e-5);

    state->AddAnimation(0, "hold", false, 0.3f);  // 0.3 s into swing's track time
    // Swing is at 0.25 + 0.1 = 0.35 s, past the 0.3 s mark. Had the delay counted from the
    // AddAnimation call, 0.1 s would not have been enough.
    state->Update(0.1f);
    EXPECT_EQ(Take(), (Log{"interrupt:swing", "end:swing", "start:hold"}));
}

TEST_F(AnimationStateTest, SetAnimationDropsQueuedEntriesSilently) {
    state->SetAnimation(0, "swing", false);
    state->AddAnimation(0, "hold", false, 0);
    state->AddAnimation(0, "lift", false, 0);
    Take();
    // The queued entries never started, so they report no end. The long update that follows shows
    // that they do not play later either.
    state->SetAnimation(0, "open", false);
    state->Update(5);
    EXPECT_EQ(Take(), (Log{"interrupt:swing", "end:swing", "start:open", "complete:open"}));
}

TEST_F(AnimationStateTest, ClearTrackEndsCurrentAndFadingEntries) {
    state->defaultMix = 0.5f;
    state->SetAnimation(0, "swing", true);
    state->SetAnimation(0, "hold", true);
    Take();
    // Both entries on the track end at once, the current one before the one fading out.
    state->ClearTrack(0);
    EXPECT_EQ(Take(), (Log{"end:hold", "end:swing"}));
    EXPECT_EQ(state->GetCurrent(0), nullptr);
    EXPECT_NEAR(Rotation(), 0, 1e-5);  // back to the setup pose
    state->ClearTrack(0);              // clearing an empty or unknown track is harmless
    state->ClearTrack(7);
    EXPECT_TRUE(Take().empty());

    state->SetAnimation(0, "swing", true);
    // Track 1 is skipped on purpose, so ClearTracks has to cope with a gap; it ends the tracks in
    // ascending order.
    state->SetAnimation(2, "hold", true);
    Take();
    state->ClearTracks();
    EXPECT_EQ(Take(), (Log{"end:swing", "end:hold"}));
    EXPECT_EQ(state->trackCount(), 0);
}

TEST_F(AnimationStateTest, EmptyAnimationFadesBackToTheSetupPose) {
    state->SetAnimation(0, "swing", false);
    state->Update(1);
    EXPECT_NEAR(Rotation(), 90, 1e-3);
    Take();
    // Swing stays at its final 90 degrees while it fades, so half of the 0.5 s mix gives 45.
    state->SetEmptyAnimation(0, 0.5f);
    EXPECT_EQ(Take(), (Log{"interrupt:swing", "start:<empty>"}));
    state->Update(0.25f);
    EXPECT_NEAR(Rotation(), 45, 1e-3);
    // The empty entry completes in the same update that finishes its fade, and its completion is
    // reported first.
    state->Update(0.25f);
    EXPECT_NEAR(Rotation(), 0, 1e-3);
    EXPECT_EQ(Take(), (Log{"complete:<empty>", "end:swing"}));

    // The pattern the character uses: empty animations, clear, set: no fade at all.
    state->SetAnimation(0, "swing", true);
    Take();
    // A mix time of 0 ends swing immediately, and clearing then removes the empty entry, so hold
    // finds nothing on the track to mix from.
    state->SetEmptyAnimations(0);
    state->ClearTrack(0);
    state->SetAnimation(0, "hold", true);
    EXPECT_EQ(Take(), (Log{"interrupt:swing", "end:swing", "start:<empty>", "end:<empty>", "start:hold"}));
    EXPECT_EQ(state->GetCurrent(0)->mixingFrom(), nullptr);
}

TEST_F(AnimationStateTest, ListenersMayChangeTheStateWhileEventsAreDelivered) {
    state->AddListener(TrackEventType::Complete, [this](TrackEntry& e) {
        // The name check keeps hold's own loop ends from setting hold again.
        if (e.animationName() == "swing") state->SetAnimation(0, "hold", true);
    });
    state->SetAnimation(0, "swing", false);
    Take();
    state->Update(1.5f);
    // The switch made inside "complete" is delivered after it, in order.
    EXPECT_EQ(Take(), (Log{"complete:swing", "interrupt:swing", "end:swing", "start:hold"}));
    EXPECT_EQ(state->GetCurrent(0)->animationName(), "hold");
}

TEST_F(AnimationStateTest, EntryListenersAndRemovedListeners) {
    int ownStarts = 0;
    TrackEntry* e = state->SetAnimation(0, "swing", false);
    // Set after the start event has gone out, so despite its name ownStarts counts completions:
    // one, as the animation does not loop.
    e->onComplete = [&](TrackEntry&) { ++ownStarts; };
    const int id = state->AddListener(TrackEventType::Complete, [&](TrackEntry&) { ADD_FAILURE() << "removed"; });
    state->RemoveListener(id);
    state->Update(2);
    EXPECT_EQ(ownStarts, 1);
}

TEST_F(AnimationStateTest, UnknownAnimationChangesNothing) {
    state->SetAnimation(0, "swing", true);
    Take();
    // An unknown name gives null before anything is touched: no event, and swing stays current.
    // Callers must check the result before using it.
    EXPECT_EQ(state->SetAnimation(0, "dance", true), nullptr);
    EXPECT_EQ(state->AddAnimation(0, "dance", true, 0), nullptr);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(state->GetCurrent(0)->animationName(), "swing");
}

TEST_F(AnimationStateTest, HigherTracksBlendOverLowerOnes) {
    state->SetAnimation(0, "swing", false);
    TrackEntry* top = state->SetAnimation(1, "steps", false);
    state->Update(1);
    // Alpha is read when the pose is applied, so setting it after Update is early enough. At one
    // half the upper track shifts the lower track's 90 degrees by 45 instead of replacing them.
    top->alpha = 0.5f;
    EXPECT_NEAR(Rotation(), 90 + 45, 1e-3);
}
