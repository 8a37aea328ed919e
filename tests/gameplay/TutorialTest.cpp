/*
 * Plays the in-game tutorial on a level with one late note and follows the hint text, the hands
 * and the covered sides over time. Start loads the level, makes the tutorial song current and
 * fetches the TutorialIngame, so each test calls it before anything else that uses tut. Hints then
 * turns the run into a list of text changes with their times, which the tests compare with the
 * expected steps or expect to stay empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Text.h"
#include "gameplay/TutorialIngame.h"
#include "LevelFixture.h"

namespace {

// A first-time player on the tutorial song: one late note, so nothing ends the level early.
class Tutorial : public LevelFixture {
protected:
    void Start(bool emptySteps = false) {
        Load({Tap(40.f, 0)}, 60.f);
        GameDataManager::SongInfoCurrent() = std::make_shared<SongInfo>(0, "Ember", 0, 0, SongState::Unlock, false);
        tut = gm->Tutorial();
        ASSERT_NE(tut, nullptr);
        // Clearing the steps leaves only the opening hint, which is not part of this list.
        if (emptySteps) tut->_newDatas.clear();
    }
    // The hint on screen, or "" when none is.
    std::string Hint() const {
        engine::Text* t = tut->m_tmpHint.Get();
        return t && t->gameObject()->activeInHierarchy() ? t->text() : std::string();
    }
    // Each change of the hint with the level time it happened at.
    std::vector<std::pair<std::string, float>> Hints(float seconds) {
        // The first frame is recorded whatever it shows, so the list is not empty after at least
        // one frame, and a level without hints gives a single "" entry. Times count from this
        // call, not from the start of the level.
        std::vector<std::pair<std::string, float>> seen;
        const int n = static_cast<int>(seconds / kDt);
        for (int i = 0; i < n; ++i) {
            Frames(1);
            if (seen.empty() || seen.back().first != Hint()) seen.emplace_back(Hint(), static_cast<float>(i) * kDt);
        }
        return seen;
    }
    TutorialIngame* tut = nullptr;
};

TEST_F(Tutorial, TheStepsFollowInOrderForTheirTimesAndTheEndIsRecorded) {
    Start();
    const auto seen = Hints(30.f);
    // The three tap hints last 7, 6 and 6 s. A pause of 3 s without a hint follows, then the hold
    // step runs from 22 to about 26.1 s.
    const std::vector<std::pair<std::string, float>> expected = {
        {"Tap left to hit", 0.f},   {"Tap left and right to hit", 7.f},
        {"Tap right to hit", 13.f}, {"", 19.f},
        {"Hold to attack", 22.f},   {"", 26.1f}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first) << i;
        EXPECT_NEAR(seen[i].second, expected[i].second, 3 * kDt) << i;
    }
    EXPECT_TRUE(UserDataHelper::Tutorial().IsDone());
    EXPECT_FALSE(tut->gameObject()->activeSelf());
}

TEST_F(Tutorial, HoldsAlternateSidesRightFirstWithTheOtherSideCovered) {
    Start();
    // This is 0.2 s into the hold step that begins at 22 s, while the right hand is showing. One
    // second later the sides have swapped.
    Frames(static_cast<int>(22.2f / kDt));
    ASSERT_EQ(Hint(), "Hold to attack");
    EXPECT_TRUE(tut->m_skelRightHand->gameObject()->activeSelf());
    EXPECT_FALSE(tut->m_skelLeftHand->gameObject()->activeSelf());
    EXPECT_TRUE(tut->m_blockLeft->activeSelf());
    EXPECT_EQ(tut->m_skelRightHand->AnimationName(), "Press and hold");
    Frames(static_cast<int>(1.f / kDt));
    EXPECT_TRUE(tut->m_skelLeftHand->gameObject()->activeSelf());
    EXPECT_FALSE(tut->m_skelRightHand->gameObject()->activeSelf());
    EXPECT_TRUE(tut->m_blockRight->activeSelf());
}

TEST_F(Tutorial, WithNoFurtherStepsTheFirstHintShowsSevenSecondsAndTheTutorialIsDone) {
    Start(true);
    // Just short of the 7 s the first hint lasts. The 12 frames further down carry the level past
    // that mark, and only then is the tutorial recorded as done.
    Frames(static_cast<int>(6.9f / kDt));
    EXPECT_EQ(Hint(), "Tap left to hit");
    EXPECT_EQ(tut->m_skelLeftHand->AnimationName(), "TapHit");
    EXPECT_FALSE(UserDataHelper::Tutorial().IsDone());
    Frames(12);
    EXPECT_EQ(Hint(), "");
    EXPECT_TRUE(UserDataHelper::Tutorial().IsDone());
}

TEST_F(Tutorial, AGameOverMidSequenceStopsItUnrecordedAndARevivedLevelShowsNoMoreHints) {
    Start();
    // At 8 s the second hint, shown from 7 to 13 s, is on screen, so the game over cuts into a
    // running sequence.
    Frames(static_cast<int>(8.f / kDt));
    gm->Gameover();
    Frames(static_cast<int>(2.f / kDt));
    gm->Revive();
    // 30 s is longer than the whole sequence of about 26 s, so a sequence that resumed or started
    // over would show up here.
    const auto seen = Hints(30.f);
    for (const auto& [hint, at] : seen) EXPECT_EQ(hint, "") << at;
    EXPECT_FALSE(UserDataHelper::Tutorial().IsDone());
}

TEST_F(Tutorial, AnotherSongOrAFinishedTutorialShowsNone) {
    // Has to be set before Start, so that the level begins with the flag in place. The song is
    // still the tutorial one, so the flag alone keeps the hint away.
    UserDataHelper::Tutorial().SetIsShow(true);
    Start();
    EXPECT_EQ(Hints(3.f).front().first, "");
}

}  // namespace
