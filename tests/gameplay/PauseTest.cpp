#include "LevelFixture.h"

#include "engine/core/AppEvents.h"
#include "gameplay/GlobalManager.h"
#include "gameplay/MusicManager.h"
#include "ui/popups/PausePopup.h"

namespace {

using PauseTest = LevelFixture;

void Key(engine::KeyCode key) {
    engine::Input::QueueKey(key, true);
    engine::Input::QueueKey(key, false);
}

// Two seconds of pause in the middle of the approach: nothing moves while paused, and the
// note still meets its hit point after exactly the note's time of play.
TEST_F(PauseTest, APauseStopsClockMusicAndObstaclesAndResumesWithoutAJump) {
    engine::AudioSystem::SetHeadlessLead(0.05f);
    Load({Tap(3.f, 0)}, 10.f);
    MusicManager* music = GlobalManager::Instance()->Music();
    int played = FramesUntil([&] { return First(LineIndex::LeftLine) != nullptr; });
    Frames(20);
    played += 20;
    Obstacle* o = First(LineIndex::LeftLine);
    ASSERT_NE(o, nullptr);
    const float clock = gm->LevelClock(), heard = music->TimeCurrent();
    const engine::Vector3 at = o->transform()->position();

    ASSERT_TRUE(gm->Pause());
    EXPECT_FALSE(gm->Pause());
    Frames(120);
    EXPECT_EQ(gm->LevelClock(), clock);
    EXPECT_NEAR(music->TimeCurrent(), heard, kDt);
    EXPECT_EQ(o->transform()->position(), at);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    Press(LineIndex::LeftLine);  // no judgement while paused
    EXPECT_EQ(gm->m_stats.perfect + gm->m_stats.great + gm->m_stats.cool, 0);

    gm->Resume();
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    Frames(30);
    played += 30;
    // The clock counted the frames played, not the paused ones, and sits on the song as before.
    EXPECT_NEAR(gm->LevelClock() - clock, 30 * kDt, 2 * kDt);
    EXPECT_NEAR(gm->LevelClock() - music->TimeCurrent(), clock - heard, kDt);
    played += UntilAt(LineIndex::LeftLine, 0);
    EXPECT_NEAR(played * kDt, 3.f, 2 * kDt);
    engine::AudioSystem::SetHeadlessLead(0);
}

// Escape opens the pause menu; resume counts down on real time before play goes on,
// and a focus loss pauses again. Restart from the menu starts the level over running.
TEST_F(PauseTest, KeysAndFocusLossPauseAndTheMenuResumesAfterACountdownOrRestarts) {
    Load({Tap(3.f, 0), Tap(6.f, 1)}, 10.f);
    Frames(30);
    Key(engine::KeyCode::Escape);
    Frames(1);
    ASSERT_TRUE(gm->IsPaused());
    auto* popup = engine::SceneManager::FindObjectOfType<PausePopup>();
    ASSERT_NE(popup, nullptr);
    const float clock = gm->LevelClock();
    Frames(30);
    Key(engine::KeyCode::Escape);  // the phone's Back resumes
    Frames(1);
    EXPECT_TRUE(popup->IsCountingDown());
    Frames(60 * 2);
    EXPECT_TRUE(gm->IsPaused());
    EXPECT_EQ(gm->LevelClock(), clock);
    FramesUntil([&] { return !gm->IsPaused(); }, 90);
    EXPECT_FALSE(gm->IsPaused());
    Frames(60);
    EXPECT_FALSE(engine::SceneManager::FindObjectOfType<PausePopup>());
    EXPECT_NEAR(gm->LevelClock() - clock, 1.f, 3 * kDt);

    engine::AppEvents::RaiseFocusLost();
    Frames(1);
    ASSERT_TRUE(gm->IsPaused());
    Key(engine::KeyCode::P);  // a repeat while paused changes nothing
    Frames(30);
    popup = engine::SceneManager::FindObjectOfType<PausePopup>();
    ASSERT_NE(popup, nullptr);
    popup->OnRestart();
    EXPECT_FALSE(gm->IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    Frames(30);
    EXPECT_LT(gm->LevelClock(), 0.6f);
    EXPECT_EQ(gm->NotesLeft(), 2u);
}

// A hold held through a pause scores as one held without it; one let go while paused
// ends there, as a release would.
TEST_F(PauseTest, AHoldKeepsItsCountAcrossAPause) {
    int scores[2] = {};
    for (bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "paused" : "straight");
        Load({Hold(3.f, 0, 1.f)}, 10.f);
        UntilAt(LineIndex::LeftLine, 0);
        Press(LineIndex::LeftLine);
        Frames(20);
        if (pause) {
            gm->Pause();
            Frames(90);
            gm->Resume();
        }
        FramesUntil([&] { return gm->IsDoneHold(); }, 300);
        EXPECT_TRUE(gm->IsDoneHold());
        scores[pause] = gm->Score();
    }
    EXPECT_EQ(scores[1], scores[0]);

    Load({Hold(3.f, 0, 1.f)}, 10.f);
    UntilAt(LineIndex::LeftLine, 0);
    Press(LineIndex::LeftLine);
    Frames(20);
    gm->Pause();
    Release(LineIndex::LeftLine);
    const int score = gm->Score();
    gm->Resume();
    Frames(30);
    EXPECT_FALSE(Input(LineIndex::LeftLine)->m_isPress);
    EXPECT_EQ(gm->Score(), score);
}

}  // namespace

namespace {

using TimingStatsTest = LevelFixture;

// Each hit keeps its signed timing (early negative) as the obstacle stood from the hit
// point; the mean and spread are over the hits, the accuracy over every judged note.
TEST_F(TimingStatsTest, HitsKeepTheirTimingAndTheLevelItsAccuracy) {
    Load({Tap(3.f, 0), Tap(4.f, 1), Tap(5.f, 0), Tap(6.f, 1)}, 10.f);
    struct Case {
        LineIndex lane;
        float targetMs;  // positive: above the hit point (early)
    };
    const Case cases[] = {{LineIndex::LeftLine, 40}, {LineIndex::RightLine, -25}, {LineIndex::LeftLine, 0}};
    std::vector<float> expected;
    for (const Case& c : cases) {
        UntilAt(c.lane, Speed() * c.targetMs / 1000.f);
        const float dy = First(c.lane)->transform()->position().y - gm->GetPosHit(c.lane).y;
        expected.push_back(-dy / Speed() * 1000.f);
        Press(c.lane);
        Frames(1);
        Release(c.lane);
    }
    FramesUntil([&] { return gm->m_stats.missed > 0; });
    const LevelStats& s = gm->m_stats;
    ASSERT_EQ(s.hitOffsetsMs.size(), expected.size());
    double mean = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(s.hitOffsetsMs[i], expected[i], 0.5f) << i;
        mean += expected[i] / expected.size();
    }
    EXPECT_LT(expected[0], -20.f);
    EXPECT_GT(expected[1], 10.f);
    EXPECT_NEAR(s.MeanOffsetMs(), mean, 0.5);
    double sq = 0;
    for (float e : expected) sq += (e - mean) * (e - mean) / expected.size();
    EXPECT_NEAR(s.OffsetSpreadMs(), std::sqrt(sq), 0.5);
    const int judged = s.perfect + s.great + s.cool + s.missed;
    EXPECT_EQ(judged, 4);
    EXPECT_FLOAT_EQ(s.Accuracy(), (3.f * s.perfect + 2.f * s.great + s.cool) / (3.f * judged));
    EXPECT_GE(s.maxStreak, s.perfect > 0 ? 1 : 0);
}

}  // namespace
