/*
 * Checks that the music shift and the visual offset survive a restart, reset to zero and stay
 * within their limits. The music shift is kept in the user record as an offset around a default of
 * -0.15, while the visual offset has a preference key of its own.
 */
#include "ProgressFixture.h"

#include "engine/storage/PlayerPrefs.h"
#include "progress/GamePrefs.h"
#include "progress/Keys.h"
#include "progress/PlayerTiming.h"

namespace {

using PlayerTimingTest = ProgressFixture;

TEST_F(PlayerTimingTest, BothOffsetsSurviveARestartAndResetToTheDefault) {
    EXPECT_EQ(PlayerTiming::MusicShiftSec(), 0.f);  // a fresh record's -0.15 is no shift
    EXPECT_EQ(PlayerTiming::VisualOffsetSec(), 0.f);
    PlayerTiming::SetMusicShiftSec(0.042f);
    PlayerTiming::SetVisualOffsetSec(-0.015f);
    Restart();
    EXPECT_NEAR(PlayerTiming::MusicShiftSec(), 0.042f, 1e-6f);
    // The record holds default plus shift: -0.15 + 0.042 = -0.108.
    EXPECT_NEAR(UserDataHelper::UserData().OffsetTimeMusic(), -0.108f, 1e-6f);
    EXPECT_NEAR(PlayerTiming::VisualOffsetSec(), -0.015f, 1e-6f);

    PlayerTiming::ResetMusicShift();
    PlayerTiming::ResetVisualOffset();
    Restart();
    EXPECT_EQ(UserDataHelper::UserData().OffsetTimeMusic(), -0.15f);
    EXPECT_EQ(PlayerTiming::MusicShiftSec(), 0.f);
    EXPECT_EQ(PlayerTiming::VisualOffsetSec(), 0.f);
}

// A hand-edited or damaged save must not push the notes seconds off the song.
TEST_F(PlayerTimingTest, OutOfRangeValuesAreClampedOnReadAndWrite) {
    // Writes both values past the PlayerTiming setters, so the limits checked after the restart
    // can only come from the reading side.
    GamePrefs::SetUserData(R"({"_offsetTimeMusic":5})");
    engine::PlayerPrefs::SetFloat(PlayerTiming::kVisualOffsetKey, -3.f);
    engine::PlayerPrefs::Save();
    Restart();
    EXPECT_EQ(PlayerTiming::MusicShiftSec(), PlayerTiming::kMaxMusicShiftSec);
    EXPECT_EQ(PlayerTiming::VisualOffsetSec(), -PlayerTiming::kMaxVisualOffsetSec);
    // Here the setter gets the value: -1 ends up at the negative limit.
    PlayerTiming::SetMusicShiftSec(-1.f);
    EXPECT_NEAR(PlayerTiming::MusicShiftSec(), -PlayerTiming::kMaxMusicShiftSec, 1e-6f);
}

}  // namespace
