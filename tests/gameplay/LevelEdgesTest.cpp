#include <functional>

#include "LevelFixture.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/LineHitManager.h"
#include "gameplay/NodeDecor.h"
#include "gameplay/ObstacleHold.h"
#include "gameplay/ObstacleLazer.h"
#include "services/Development.h"
#include "gameplay/TextEffectAnim.h"
#include "gameplay/TextEffectXPerfect.h"
#include "gameplay/PowerPlayerUI.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/MusicManager.h"
#include "gameplay/PlayerController.h"
#include "engine/audio/AudioSystem.h"

namespace {

using LevelEdges = LevelFixture;

template <class T>
int Active() {
    return static_cast<int>(engine::SceneManager::GetActiveScene().FindObjectsOfType<T>().size());
}

// A pooled half keeps its object between pairs: the half of an old pair that lands must
// not mark the new pair that reuses its partner, and each missed pair costs its own life.
TEST_F(LevelEdges, APairReusingAHitHalfStillCostsALifeWhenMissed) {
    Load({Tap(3.f, 0), Tap(3.f, 1), Tap(5.6f, 0), Tap(5.6f, 1)}, 12.f);
    UntilAt(LineIndex::LeftLine, 0);
    auto* hitHalf = dynamic_cast<ObstacleLazer*>(First(LineIndex::LeftLine));
    ASSERT_NE(hitHalf, nullptr);
    Press(LineIndex::LeftLine);
    Release(LineIndex::LeftLine);
    ASSERT_TRUE(hitHalf->IsDie());
    FramesUntil([&] { return gm->NotesLeft() == 0; });
    ASSERT_EQ(First(LineIndex::LeftLine), hitHalf);  // the pool handed the hit half out again
    FramesUntil([&] { return gm->m_gameState == GameState::Finish; }, 60 * 20);
    EXPECT_EQ(gm->m_stats.missed, 2);
    EXPECT_EQ(gm->LifePlayer(), 1);
}

TEST_F(LevelEdges, ReleasingAHoldAfterNinetyPercentShowsTheHoldEndBurst) {
    struct Case {
        float heldSec;
        bool burst;
    };
    for (Case c : {Case{0.95f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.heldSec);
        Load({Hold(3.f, 0, 1.f)}, 10.f);
        UntilAt(LineIndex::LeftLine, 0);
        Press(LineIndex::LeftLine);
        Frames(static_cast<int>(c.heldSec / kDt + 0.5f));
        Release(LineIndex::LeftLine);
        engine::ParticleSystem* end = gm->m_lineHitManager->m_fxHoldLeftEnd.Get();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->isPlaying(), c.burst);
        TearDown();
        SetUp();
    }
}

// A restart or a revive takes every obstacle off the field, also a hit hold still running
// down its lane (out of the lane list) and its dots, which go back to the pool.
TEST_F(LevelEdges, RestartAndReviveLeaveNoHoldNorDotsBehind) {
    const std::pair<const char*, std::function<void(GameManager&)>> cases[] = {
        {"restart", [](GameManager& g) { g.RestartGame(); }},
        {"revive", [](GameManager& g) { g.Revive(); }},
    };
    for (const auto& [name, reset] : cases) {
        SCOPED_TRACE(name);
        Load({Hold(3.f, 0, 2.f), Hold(3.2f, 1, 2.f), Hold(8.f, 0, 1.f)}, 12.f);
        UntilAt(LineIndex::LeftLine, 0);
        Press(LineIndex::LeftLine);
        FramesUntil([&] { return First(LineIndex::RightLine) != nullptr; });
        Frames(10);
        ASSERT_GT(Active<NodeDecor>(), 0);
        ASSERT_TRUE(gm->LaneList(LineIndex::LeftLine).empty());  // the hit hold left its list
        reset(*gm);
        Release(LineIndex::LeftLine);
        EXPECT_EQ(Active<ObstacleHold>(), 0);
        EXPECT_EQ(Active<NodeDecor>(), 0);
        // The next hold of the level is not done until its own tail passes.
        FramesUntil([&] { return First(LineIndex::LeftLine) != nullptr || First(LineIndex::RightLine) != nullptr; });
        Frames(120);
        EXPECT_FALSE(gm->IsDoneHold());
        TearDown();
        SetUp();
    }
}

TEST_F(LevelEdges, ThePowerAttackCompletesTheLevelOnlyWhenTheLanesAreEmpty) {
    Load({Tap(3.f, 0), Tap(4.f, 1)}, 10.f);
    FramesUntil([&] { return First(LineIndex::LeftLine) != nullptr; });
    Frames(12);
    gm->KillObstacle();  // the second note spawns after the attack, before its 1.5 s are up
    Frames(static_cast<int>(1.5f / kDt) + 2);
    EXPECT_EQ(gm->NotesLeft(), 0u);
    EXPECT_EQ(gm->m_gameState, GameState::Playing);
    ASSERT_NE(First(LineIndex::RightLine), nullptr);
    FramesUntil([&] { return gm->m_gameState == GameState::Finish; }, 60 * 10);
    EXPECT_EQ(gm->m_gameState, GameState::Finish);
    EXPECT_EQ(gm->LifePlayer(), 2);  // the one the attack missed landed
}

TEST_F(LevelEdges, TheKKeyAttacksOnlyWithTheDeveloperTools) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        Development::isDeveloperTools() = developer;
        Load({Tap(3.f, 0)}, 10.f);
        FramesUntil([&] { return First(LineIndex::LeftLine) != nullptr; });
        engine::Input::QueueKey(engine::KeyCode::K, true);
        Frames(1);
        engine::Input::QueueKey(engine::KeyCode::K, false);
        Frames(60);
        EXPECT_EQ(First(LineIndex::LeftLine) == nullptr, developer);
        Development::isDeveloperTools() = false;
        TearDown();
        SetUp();
    }
}

}  // namespace

namespace {

using LevelClock = LevelFixture;

// A perfect player's level, run at several frame rates: pairs, holds (whose points come
// by time held), taps a hold blocks by time, and pick-ups (their draws must not follow
// how hits fell into frames) all come out the same.
TEST_F(LevelClock, APerfectPlayersScoreDoesNotDependOnTheFrameRate) {
    std::vector<NoteData> chart{Hold(3.f, 0, 1.75f), Tap(4.8f, 1),  // inside the hold's time + 0.1 s: blocked
                                Tap(6.f, 1),                        // the first tap after the hold: skipped
                                Tap(7.f, 0),         Tap(7.f, 1),  Hold(8.f, 1, 1.f)};
    // Taps through the pick-ups' window (from a fifth of the song on).
    for (int i = 0; i < 40; ++i) chart.push_back(Tap(10.f + 0.5f * static_cast<float>(i), i % 2));
    struct Result {
        int score, bonus, skipped, perfect;
    };
    std::vector<Result> results;
    for (int fps : {30, 60, 144, 240}) {
        SCOPED_TRACE(fps);
        Load(chart, 34.f, true);
        engine::SceneManager::CreateGameObject("AutoPlayer")->AddComponent<AutoPlayer>();
        const float dt = 1.f / static_cast<float>(fps);
        for (int i = 0; i < 40 * fps && gm->m_gameState != GameState::Finish; ++i) m_app.Frame(dt);
        ASSERT_EQ(gm->m_gameState, GameState::Finish);
        EXPECT_EQ(gm->m_stats.missed, 0);
        results.push_back({gm->Score(), gm->m_stats.bonus, gm->m_stats.skipped, gm->m_stats.perfect});
        TearDown();
        SetUp();
    }
    for (const Result& r : results) {
        EXPECT_EQ(r.score, results[1].score);
        EXPECT_EQ(r.bonus, results[1].bonus);
        EXPECT_EQ(r.skipped, 2);
        EXPECT_EQ(r.perfect, results[1].perfect);
    }
    EXPECT_GT(results[1].bonus, 0);
}

// The sound card's clock runs apart from the frames (here, a stall the song played
// through): the level clock catches up with the song, and obstacles already on their way
// are placed by it, so they still reach the hit point when their note sounds.
TEST_F(LevelClock, ObstaclesOnTheirWayStayOnTheirNotesWhenTheSongJumpsAhead) {
    Load({Tap(4.f, 1)}, 10.f);
    FramesUntil([&] { return First(LineIndex::RightLine) != nullptr; });
    Frames(30);
    engine::AudioSystem::SetHeadlessLead(0.3f);
    MusicManager* music = gm->Music();
    ASSERT_NE(music, nullptr);
    FramesUntil([&] { return music->TimeCurrent() >= 4.f; });
    Obstacle* o = First(LineIndex::RightLine);
    ASSERT_NE(o, nullptr);
    const float dy = o->transform()->position().y - gm->GetPosHit(LineIndex::RightLine).y;
    EXPECT_NEAR(dy, 0.f, 1.5f * kDt * Speed());
    engine::AudioSystem::SetHeadlessLead(0);
}

// Keys press the lanes during the update pass, a frame after the touch areas counted:
// a hold pressed from the keyboard still completes by itself and lets the character go.
TEST_F(LevelClock, AHoldPressedFromTheKeyboardCompletesByItself) {
    Load({Hold(3.f, 1, 1.f)}, 10.f);
    UntilAt(LineIndex::RightLine, 0.5f * kDt * gm->GetDistancePerSecond());
    engine::Input::QueueKey(engine::KeyCode::J, true);
    Frames(1);
    ASSERT_TRUE(gm->m_isRightHold);
    Frames(90);
    EXPECT_FALSE(Input(LineIndex::RightLine)->m_isPress);
    EXPECT_FALSE(Input(LineIndex::RightLine)->m_isHold);
    Frames(20);
    PlayerController* player = gm->Player();
    ASSERT_NE(player, nullptr);
    EXPECT_LT(engine::Vector3::Distance(player->transform()->position(), player->posOrigin()), 1e-3f);
    engine::Input::QueueKey(engine::KeyCode::J, false);
    Frames(1);
}

}  // namespace

namespace {

TEST_F(LevelFixture, AFullPowerMeterShowsThatThePowerIsReadyUntilItIsUsed) {
    Load({Tap(20.f, 0)});
    UserDataHelper::Tutorial().SetIsShow(true);
    Frames(1);
    auto* power = engine::SceneManager::FindObjectOfType<PowerPlayerUI>();
    ASSERT_NE(power, nullptr);
    ASSERT_TRUE(power->_fxPowerLoop);
    EXPECT_FALSE(power->_fxPowerLoop->activeInHierarchy());
    EventHanlder::OnUnitAdd(GameConfig::PowerMax);
    Frames(30);
    EXPECT_TRUE(power->_fxPowerLoop->activeInHierarchy());
    power->OnUse();
    Frames(30);
    EXPECT_FALSE(power->_fxPowerLoop->activeInHierarchy());
}

}  // namespace

namespace {

// On a pair both halves are judged in one frame: one word and one streak counter show,
// not two on the same spot.
TEST_F(LevelFixture, APairShowsOneJudgementWordAndOneStreakCounter) {
    Load({Tap(3.f, 0), Tap(3.5f, 1), Tap(4.f, 0), Tap(4.f, 1)});
    for (LineIndex lane : {LineIndex::LeftLine, LineIndex::RightLine}) {
        UntilAt(lane, 0);
        Press(lane);
        Release(lane);
    }
    UntilAt(LineIndex::LeftLine, 0);
    Press(LineIndex::LeftLine);
    Press(LineIndex::RightLine);
    Frames(1);
    ASSERT_EQ(gm->PerfectIndex(), 4);
    EXPECT_EQ(Active<TextEffectAnim>(), 1);
    EXPECT_EQ(Active<TextEffectXPerfect>(), 1);
}

}  // namespace
