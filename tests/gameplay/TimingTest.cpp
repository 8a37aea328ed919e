#include "LevelFixture.h"

#include <cmath>

#include "gameplay/GlobalManager.h"
#include "gameplay/MusicManager.h"
#include "gameplay/TimingCalibration.h"
#include "progress/PlayerTiming.h"

namespace {

// Taps on a 0.5 s beat with a known offset, a wobble of a few milliseconds, and slips that
// must be left out: a missed beat, a double tap.
TEST(TimingCalibrationTest, RecoversAKnownOffsetFromTapsWithSlips) {
    struct Case {
        float offsetSec;
        int slips;
    };
    for (const Case c : {Case{0.033f, 0}, {-0.021f, 2}, {0.f, 3}, {0.12f, 2}, {-0.2f, 1}}) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offsetSec << " slips " << c.slips);
        TimingCalibration cal(0.5f);
        const float wobble[] = {0.006f, -0.004f, 0.002f, -0.006f, 0.004f, -0.002f};
        for (int i = 0; i < 24; ++i) cal.AddTap(10.0 + i * 0.5 + c.offsetSec + wobble[i % 6]);
        for (int i = 0; i < c.slips; ++i) cal.AddTap(30.0 + i * 0.5 + c.offsetSec + 0.17);
        const TimingCalibration::Result r = cal.Measure();
        EXPECT_TRUE(r.valid);
        EXPECT_EQ(r.taps, 24);
        EXPECT_EQ(r.dropped, c.slips);
        EXPECT_NEAR(r.meanSec, c.offsetSec, 0.002f);
        EXPECT_NEAR(r.spreadSec, 0.0043f, 0.001f);
    }
}

TEST(TimingCalibrationTest, TooFewTapsMeasureNothing) {
    TimingCalibration cal(0.5f);
    EXPECT_FALSE(cal.Measure().valid);
    for (int i = 0; i < TimingCalibration::kMinTaps - 1; ++i) cal.AddTap(i * 0.5 + 0.01);
    cal.AddTap(std::nan(""));
    EXPECT_EQ(cal.TapCount(), TimingCalibration::kMinTaps - 1);
    EXPECT_FALSE(cal.Measure().valid);
    cal.AddTap(4.01);
    EXPECT_TRUE(cal.Measure().valid);
}

using TimingLevelTest = LevelFixture;

// The stored music offset moves when a note meets its hit point, and with it the
// judgement; the visual offset moves only the drawing.
TEST_F(TimingLevelTest, TheLevelAppliesTheStoredOffsets) {
    struct Case {
        float musicSec, visualSec;
    };
    for (const Case c : {Case{0, 0}, {0.1f, 0}, {-0.05f, 0.04f}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.musicSec << " visual " << c.visualSec);
        PlayerTiming::SetMusicShiftSec(c.musicSec);
        PlayerTiming::SetVisualOffsetSec(c.visualSec);
        Load({Tap(3.f, 0)}, 10.f);
        UntilAt(LineIndex::LeftLine, 0);
        // At the first frame it stands on the line the song has reached the shifted note.
        const float heard = gm->Global()->Music()->TimeCurrent();
        EXPECT_GE(heard, 3.f + c.musicSec - 1e-3f);
        EXPECT_LT(heard, 3.f + c.musicSec + kDt + 1e-3f);
        Obstacle* o = First(LineIndex::LeftLine);
        ASSERT_NE(o, nullptr);
        // Drawn ahead along the lane (downwards) by the visual offset's travel.
        const engine::Vector3 drawn = o->DrawnPosition(), judged = o->transform()->position();
        EXPECT_NEAR(judged.y - drawn.y, Speed() * c.visualSec, 0.02f);
        if (engine::Transform* head = o->transform()->GetChild(0)) {
            EXPECT_NEAR(judged.y - head->position().y, Speed() * c.visualSec, 0.02f);
        }
        Press(LineIndex::LeftLine);
        EXPECT_EQ(gm->m_stats.perfect, 1);
    }
}

}  // namespace
