/*
 * Plays small levels frame by frame and checks what they do, from loading, spawning and judgement
 * to lives, rewards and the save on disk. Most tests give a chart to Load, step the game with
 * Frames, FramesUntil or UntilAt, press and release lanes, and then read gm, its two obstacle
 * lists and the objects found in the scene. A note appears 2.5 s before its time, so the times in
 * a chart decide what is on screen when a test acts. The audio lead and the log listeners are
 * static and outlive a level, so the tests that set them also undo them before they end.
 */
#include "LevelFixture.h"

#include <algorithm>
#include <cmath>

#include "content/reader/CryptoHelper.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/PopupHelper.h"
#include <thread>
#include <random>
#include <limits>
#include <nlohmann/json.hpp>
#include <fstream>
#include <chrono>
#include <sys/wait.h>
#include <signal.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioSource.h"
#include "ui/popups/CompletePopup.h"
#include "ui/popups/RevivePopup.h"
#include "gameplay/HitPoint.h"
#include "gameplay/LineHitManager.h"
#include "gameplay/LazerLine.h"
#include "gameplay/LifePlayerUI.h"
#include "gameplay/MusicManager.h"
#include "gameplay/GlobalManager.h"
#include "gameplay/ObstacleBonus.h"
#include "gameplay/ObstacleLazer.h"
#include "gameplay/ObstacleTap.h"
#include "gameplay/PowerPlayerUI.h"
#include "progress/GamePrefs.h"
#include "progress/Keys.h"
#include "ui/BackgroundManager.h"
#include "ui/BackgroundType.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "ui/SoundManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "gameplay/SkeletonHandle.h"

namespace {

using LevelTest = LevelFixture;

// Content with nothing to play (damaged, empty, or with no notes) would complete the level
// at once and pay three stars: it is a loading failure instead, with its cause in the log.
TEST_F(LevelTest, ContentWithNothingToPlayFailsToLoadAndPaysNothing) {
    // The track chunk is tagged XTrk where a MIDI file has MTrk. The first case encrypts these
    // bytes properly, so they get through decryption and fail only when the track is read.
    const std::vector<uint8_t> badTrack{'M', 'T', 'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                                        1,   1,   0xE0, 'X', 'T', 'r', 'k', 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Searched for as a part of each logged line. The case without content accepts any error
        // line that holds "Error:".
        const char* cause;
    };
    const Case cases[] = {
        {"a damaged track", Korvalin::Content::CryptoHelper::EnCryptContentFile(badTrack), "Error:Invalid track!"},
        {"bytes that do not decrypt", std::vector<uint8_t>(40, 7), "Error:decryption error"},
        {"no content", {}, "Error:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({});
        // Replaced after Load and before the first frame, so that the loading done during the
        // frames below meets these bytes.
        GameDataManager::FileBinalys() = c.bytes;
        std::vector<std::string> errors;
        // The listener writes to errors by reference, so it has to be removed before this round of
        // the loop ends and the vector goes away.
        const int listener = engine::Log::AddListener([&](engine::Log::Level level, const std::string& line) {
            if (level >= engine::Log::Level::Error) errors.push_back(line);
        });
        int failed = 0;
        GameManager::s_openLoadingFailed() = [&](GameManager&) { ++failed; };
        // Read before any frame runs, so that a reward paid by mistake during the failed load
        // would show as a difference.
        const int gems = UserDataHelper::UserData().Gem();
        Frames(200);
        engine::Log::RemoveListener(listener);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(engine::SceneManager::FindObjectOfType<CompletePopup>(), nullptr);
        NoticationPopup* notice = PopupHelper::NotificationPopup().Get();
        ASSERT_NE(notice, nullptr);
        ASSERT_NE(notice->_noticationTmp.Get(), nullptr);
        EXPECT_EQ(notice->_noticationTmp->text(), "Loading Fail");
        EXPECT_EQ(gm->m_gameState, GameState::Finish);
        EXPECT_EQ(UserDataHelper::UserData().Gem(), gems);
        const bool causeLogged = std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
            return line.find(c.cause) != std::string::npos;
        });
        EXPECT_TRUE(causeLogged);
        // One test body covers three loads, so the fixture is rebuilt by hand for each. The last
        // SetUp leaves a live fixture for the TearDown that the test framework calls itself.
        TearDown();
        SetUp();
    }
}

TEST_F(LevelTest, EqualTimesMakeAPairAndAThirdNoteComesAloneNextFrame) {
    // Three notes share 3 s. The first two are taken together as a pair, which leaves 4 - 2 = 2
    // notes, and the third has to wait for the next frame, where it becomes a plain tap.
    Load({Tap(3.f, 0), Tap(3.f, 1), Tap(3.f, 0), Tap(6.f, 1)});
    FramesUntil([&] { return !gm->m_listObstacleLeft.empty(); });
    ASSERT_EQ(gm->m_listObstacleLeft.size(), 1u);
    ASSERT_EQ(gm->m_listObstacleRight.size(), 1u);
    auto* left = dynamic_cast<ObstacleLazer*>(First(LineIndex::LeftLine));
    auto* right = dynamic_cast<ObstacleLazer*>(First(LineIndex::RightLine));
    ASSERT_TRUE(left && right);
    // The halves of a pair on two lanes know each other, and the beam between them is held by the
    // left one.
    EXPECT_EQ(left->m_obstacleFriend.Get(), right);
    EXPECT_TRUE(left->m_lazerLine);
    EXPECT_EQ(gm->NotesLeft(), 2u);
    Frames(1);
    EXPECT_EQ(gm->m_listObstacleLeft.size(), 2u);
    EXPECT_NE(dynamic_cast<ObstacleTap*>(gm->m_listObstacleLeft[1].Get()), nullptr);
}

// Equal times alone make the pair, whatever the lanes. With both notes on the right there is
// nothing to span, so the halves get neither a beam nor a friend.
TEST_F(LevelTest, APairOnOneLaneMakesTwoHalvesAndNoBeam) {
    Load({Tap(3.f, 1), Tap(3.f, 1)});
    FramesUntil([&] { return !gm->m_listObstacleRight.empty(); });
    ASSERT_EQ(gm->m_listObstacleRight.size(), 2u);
    auto* a = dynamic_cast<ObstacleLazer*>(gm->m_listObstacleRight[0].Get());
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->m_lazerLine);
    EXPECT_FALSE(a->m_obstacleFriend);
}

TEST_F(LevelTest, TapsAfterAHoldAreSkippedAndTheReferenceScoreDropsByThreeEach) {
    struct Case {
        std::vector<NoteData> chart;
        int skipped;
        size_t live;  // obstacles on screen when the last note has spawned
    };
    // The first tap after a hold (by the hold rule), a second one inside the hold's
    // duration + 0.1 s (no taps while it runs), a tap long after (made); then the first tap
    // long after a hold (skipped) and a pair after it (the hold rule spares pairs).
    for (const auto& c : {Case{{Hold(3.f, 0, 1.f), Tap(3.5f, 1), Tap(3.8f, 1), Tap(7.5f, 1)}, 2, 2},
                          Case{{Hold(3.f, 0, 0.5f), Tap(9.f, 1), Tap(12.f, 0), Tap(12.f, 1)}, 1, 2}}) {
        SCOPED_TRACE(c.skipped);
        Load(c.chart);
        // The reference score is read after one frame and before any note is skipped, because each
        // skip lowers it.
        Frames(1);
        const int reference = gm->m_maxScorePerfect;
        // Integer arithmetic: 4 notes * 270 / 100 = 10.8, cut to 10. Two skips then leave 10 - 6 =
        // 4, and one skip leaves 10 - 3 = 7.
        EXPECT_EQ(reference, 4 * 270 / 100);
        FramesUntil([&] { return gm->NotesLeft() == 0; });
        EXPECT_EQ(gm->m_maxScorePerfect, reference - 3 * c.skipped);
        EXPECT_EQ(gm->m_stats.skipped, c.skipped);
        // In the first chart the two are the hold, still on screen, and the tap at 7.5 s. In the
        // second the hold is gone and the two are the halves of the pair.
        EXPECT_EQ(gm->m_listObstacleLeft.size() + gm->m_listObstacleRight.size(), c.live);
        // Clears the scene of this chart, so that the next Load does not start beside its objects.
        engine::SceneManager::Shutdown();
    }
}

TEST_F(LevelTest, PerfectStreaksScoreThreePlusTheStreakAndAGreatResetsIt) {
    Load({Tap(3.f, 0), Tap(3.5f, 0), Tap(4.f, 0), Tap(4.5f, 0)});
    struct Step {
        float dy;
        int score;
        int streak;
    };
    // Perfect, Perfect, Great (inside the Great box, outside the Perfect one), Perfect.
    const float great = (m_tuning.perfect._up + m_tuning.great._up) / 2;
    int i = 0;
    // Each step holds the offset above the hit point, the total score and the streak after it.
    // Perfects add 3 + 1 = 4 and 3 + 2 = 5 for a total of 9, the Great adds 2 for 11 and clears
    // the streak, and the last Perfect adds 3 + 1 again for 15.
    for (auto s : {Step{0, 4, 1}, {0, 9, 2}, {great, 11, 0}, {0, 15, 1}}) {
        SCOPED_TRACE(i++);
        UntilAt(LineIndex::LeftLine, s.dy);
        Press(LineIndex::LeftLine);
        Release(LineIndex::LeftLine);
        EXPECT_EQ(gm->Score(), s.score);
        EXPECT_EQ(gm->PerfectIndex(), s.streak);
    }
    EXPECT_EQ(gm->m_stats.perfect, 3);
    EXPECT_EQ(gm->m_stats.great, 1);
}

TEST_F(LevelTest, ThePerfectBoxIncludesItsEdgesAndJudgementFollowsTheBoxes) {
    Load({Tap(3.f, 1)});
    FramesUntil([&] { return First(LineIndex::RightLine) != nullptr; });
    HitPoint* point = gm->m_lineHitManager->m_pointRight.Get();
    const engine::Vector3 c = point->transform()->position();
    struct Case {
        float dy;
        HitRate rate;
    };
    // The tuning stores both edges as positive distances, so the lower one is negated here. The
    // two values with 0.001 added lie just past an edge and must fall to the next rate.
    for (auto k : {Case{m_tuning.perfect._up, HitRate::Perfect},
                   {-m_tuning.perfect._down, HitRate::Perfect},
                   {m_tuning.perfect._up + 0.001f, HitRate::Great},
                   {m_tuning.great._up, HitRate::Great},
                   {m_tuning.cool._up, HitRate::Cool},
                   {m_tuning.cool._up + 0.001f, HitRate::None}}) {
        SCOPED_TRACE(k.dy);
        const engine::Vector3 p{c.x, c.y + k.dy, 0};
        HitRate got = HitRate::None;
        // The boxes lie inside one another, so the narrowest is asked first. In the reverse order
        // every point of the Perfect box would come out as Cool.
        if (point->IsOverlapRangePrefect(p))
            got = HitRate::Perfect;
        else if (point->IsOverlapRangeGood(p))
            got = HitRate::Great;
        else if (point->IsOverLapRangeOK(p))
            got = HitRate::Cool;
        EXPECT_EQ(got, k.rate);
    }
    // A press with the obstacle exactly on the Perfect box's upper edge is a Perfect.
    Obstacle* o = First(LineIndex::RightLine);
    ASSERT_NE(o, nullptr);
    // The obstacle is stopped first, otherwise it could leave the exact edge before the press is
    // judged.
    o->PauseMove();
    o->transform()->SetPosition({c.x, c.y + m_tuning.perfect._up, 0});
    Press(LineIndex::RightLine);
    EXPECT_EQ(o->m_hitRate, HitRate::Perfect);
    EXPECT_EQ(gm->Score(), 4);
}

// A box is a distance and a window is a time, so each edge divided by the speed at the hit point
// must give the window back, to within half a millisecond. A change of speed or of a window that
// does not reach the boxes fails here.
TEST_F(LevelTest, TheBoxesAreTheTimingWindowsAtTheSpeedOfTheHitPoint) {
    Load({});
    Frames(1);
    const float v = Speed();
    EXPECT_NEAR(m_tuning.perfect._up / v, m_tuning.windowPerfectSec, 0.0005);
    EXPECT_NEAR(m_tuning.great._up / v, m_tuning.windowGreatSec, 0.0005);
    EXPECT_NEAR(m_tuning.cool._up / v, m_tuning.windowCoolSec, 0.0005);
    EXPECT_NEAR(m_tuning.perfect._down / v, m_tuning.windowPerfectSec, 0.0005);
    EXPECT_NEAR(m_tuning.cool._down / v, m_tuning.windowCoolSec, 0.0005);
    // Every obstacle inside the Cool box is within reach of a press.
    HitPoint* point = gm->m_lineHitManager->m_pointLeft.Get();
    // A press looks for obstacles only within this distance. Were it shorter than the Cool box, an
    // obstacle near the edge could be on time and still not be found.
    EXPECT_GT(point->GetDistanceCool(), m_tuning.cool._up);
    EXPECT_GT(point->GetDistanceCool(), m_tuning.cool._down);
}

TEST_F(LevelTest, PressesAFifthOfASecondApartAreNoDoubleTap) {
    // The only note appears at 17.5 s and the test runs for about one second, so the presses land
    // on empty lanes and only the double tap count can change.
    Load({Tap(20.f, 0)});
    Frames(2);
    struct Case {
        int framesApart;
        int doubles;
    };
    int total = 0;
    for (auto c : {Case{3, 1}, {12, 0}}) {  // 0.05 s and 0.2 s at 60 fps
        SCOPED_TRACE(c.framesApart);
        Press(LineIndex::LeftLine);
        Release(LineIndex::LeftLine);
        Frames(c.framesApart);
        Press(LineIndex::RightLine);
        Release(LineIndex::RightLine);
        // These 20 frames, a third of a second, keep the last press of one case from pairing with
        // the first press of the next.
        Frames(20);
        // The statistic is never reset between the cases, so it is compared with a running total:
        // 1 after the first case and still 1 after the second.
        total += c.doubles;
        EXPECT_EQ(gm->m_stats.doubleTaps, total);
    }
}

TEST_F(LevelTest, HoldingScoresAPointEverySevenFramesAtSixtyFps) {
    Load({Hold(3.f, 1, 2.f)});
    UntilAt(LineIndex::RightLine, 0);
    Press(LineIndex::RightLine);
    ASSERT_TRUE(gm->m_isRightHold);
    // Taken after the press, so that the points for the hit itself stay out of the count. The 70
    // frames that follow then give 70 / 7 = 10 points.
    const int afterHit = gm->Score();
    Frames(70);
    EXPECT_EQ(gm->Score() - afterHit, 10);
    Release(LineIndex::RightLine);
    const int released = gm->Score();
    // 70 + 30 = 100 frames are still inside the hold's 120, so only the release can have stopped
    // the points. Otherwise about four more would come in.
    Frames(30);
    EXPECT_EQ(gm->Score(), released);
}

TEST_F(LevelTest, HoldsWearTheSkinOfTheirLane) {
    Load({Hold(3.f, 0, 0.5f), Hold(6.f, 1, 0.5f)}, 10.f);
    for (LineIndex lane : {LineIndex::LeftLine, LineIndex::RightLine}) {
        // The second hold appears about three seconds after the first, so each lane is waited for
        // in turn.
        FramesUntil([&] { return First(lane) != nullptr; });
        Obstacle* hold = First(lane);
        ASSERT_NE(hold, nullptr);
        ASSERT_TRUE(hold->m_skelHandle);
        auto* skel = hold->m_skelHandle->gameObject()->GetComponent<engine::SkeletonAnimation>();
        ASSERT_NE(skel, nullptr);
        EXPECT_EQ(skel->skeleton()->skinName(), lane == LineIndex::RightLine ? "right" : "left");
    }
}

TEST_F(LevelTest, AHoldHeldToItsEndIsDoneWhenItsTailPassesAndTheLevelCompletes) {
    Load({Hold(3.f, 0, 1.f)}, 10.f);
    UntilAt(LineIndex::LeftLine, 0);
    Press(LineIndex::LeftLine);
    EXPECT_FALSE(gm->IsDoneHold());
    FramesUntil([&] { return gm->IsDoneHold(); }, 300);
    EXPECT_TRUE(gm->IsDoneHold());
    // The two limits add up to 420 frames, or 7 s after the hit at 3 s. That is before the song's
    // end at 10 s plus the three seconds of grace, so it is the finished hold that completes the
    // level.
    FramesUntil([&] { return gm->m_gameState == GameState::Finish; }, 120);
    EXPECT_EQ(gm->m_gameState, GameState::Finish);
    EXPECT_EQ(gm->LifePlayer(), 3);
}

TEST_F(LevelTest, AHoldNeverHitKeepsTheLevelOpenUntilThreeSecondsAfterTheSong) {
    Load({Hold(3.f, 0, 1.f)}, 8.f);
    FramesUntil([&] { return gm->m_gameState == GameState::Finish; }, 60 * 30);
    EXPECT_EQ(gm->m_gameState, GameState::Finish);
    // The untouched hold costs one life, not one for its head and another for its tail.
    EXPECT_EQ(gm->LifePlayer(), 2);
    EXPECT_NEAR(gm->LevelClock(), 8.f + 3.f, 2 * kDt);
}

TEST_F(LevelTest, ReviveContinuesWithTheNextUnspawnedNote) {
    // Three misses in a row use up the three lives at about 4 s. The note at 9 s appears only at
    // 6.5 s, so it and the last one are still unspawned when the level stops.
    Load({Tap(3.f, 0), Tap(3.5f, 1), Tap(4.f, 0), Tap(9.f, 1), Tap(10.f, 0)});
    FramesUntil([&] { return gm->m_gameState == GameState::Finish; });
    ASSERT_EQ(gm->LifePlayer(), 0);
    const float clock = gm->LevelClock();
    const size_t left = gm->NotesLeft();
    EXPECT_EQ(left, 2u);
    Frames(60);
    EXPECT_NE(engine::SceneManager::FindObjectOfType<RevivePopup>(), nullptr);
    // An exact comparison: the clock must not move at all while the revive popup is up, or the
    // remaining notes would come too early after the revive.
    EXPECT_EQ(gm->LevelClock(), clock);
    gm->Revive();
    EXPECT_EQ(gm->LifePlayer(), 1);
    EXPECT_TRUE(gm->m_listObstacleLeft.empty() && gm->m_listObstacleRight.empty());
    // The first spawn after the revive must be the note at 9 s. The missed notes are not played
    // again and none is passed over.
    FramesUntil([&] { return gm->NotesLeft() < left; });
    ASSERT_EQ(gm->m_listObstacleRight.size(), 1u);
    EXPECT_FLOAT_EQ(First(LineIndex::RightLine)->NoteData().timeAppear, 9.f - 2.5f);
}

TEST_F(LevelTest, AGameOverShakesTheCameraAndPutsItBack) {
    Load({Tap(3.f, 0), Tap(3.5f, 1), Tap(4.f, 0)});
    engine::Transform* camera = engine::Camera::main()->transform();
    // The resting place is noted before the lives run out, since the shake starts with the game
    // over.
    const engine::Vector3 rest = camera->position();
    float moved = 0;
    FramesUntil([&] { return gm->m_gameState == GameState::Finish; });
    ASSERT_EQ(gm->LifePlayer(), 0);
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        // The largest distance over half a second is kept, because a single frame of the shake may
        // happen to lie close to the resting place.
        moved = std::max(moved, engine::Vector3::Distance(camera->position(), rest));
    }
    EXPECT_GT(moved, 0.05f);
    EXPECT_EQ(camera->position(), rest);
}

TEST_F(LevelTest, ThePowerAttackKillsEveryObstacleAndCompletesTheLevel) {
    Load({Tap(3.f, 0), Tap(3.2f, 1), Tap(3.4f, 0)});
    UserDataHelper::Tutorial().SetIsShow(true);
    Frames(1);
    // The last of the three taps appears at 0.9 s, well before the first reaches its hit point at
    // 3 s, so all three are on screen together.
    FramesUntil([&] { return gm->NotesLeft() == 0; });
    ASSERT_EQ(gm->m_listObstacleLeft.size() + gm->m_listObstacleRight.size(), 3u);
    auto* power = engine::SceneManager::FindObjectOfType<PowerPlayerUI>();
    ASSERT_NE(power, nullptr);
    power->OnUse();  // not full yet: nothing
    EXPECT_EQ(gm->m_listObstacleLeft.size() + gm->m_listObstacleRight.size(), 3u);
    // Fills the whole meter with one event. The button is active only some frames later, hence the
    // wait before the second use.
    EventHanlder::OnUnitAdd(GameConfig::PowerMax);
    Frames(30);
    ASSERT_TRUE(power->_isActive);
    power->OnUse();
    EXPECT_FALSE(power->_isActive);
    // By now about 2.4 s have been played, so no tap has reached its hit point. The lanes can be
    // empty only through the attack, and the full lives below confirm that nothing was missed.
    Frames(60);
    EXPECT_TRUE(gm->m_listObstacleLeft.empty() && gm->m_listObstacleRight.empty());
    // Obstacles killed by the attack pay no points.
    EXPECT_EQ(gm->Score(), 0);
    EXPECT_EQ(gm->LifePlayer(), 3);
    FramesUntil([&] { return gm->m_gameState == GameState::Finish; }, 60);
    EXPECT_EQ(gm->m_gameState, GameState::Finish);
}

TEST(StarRule, StarsFollowThirdsOfThePerfectScore) {
    struct Case {
        int score, maxPerfect, stars;
    };
    // With 270 as the perfect score each star costs 90 points, and the pairs of cases sit on both
    // sides of each step. A perfect score of 0 gives three stars for 0 points and none for a
    // negative score, and a score above the maximum stays at three.
    for (auto c : {Case{89, 270, 0},
                   {90, 270, 1},
                   {179, 270, 1},
                   {180, 270, 2},
                   {269, 270, 2},
                   {270, 270, 3},
                   {-1, 270, 0},
                   {0, 0, 3},
                   {-1, 0, 0},
                   {5, 2, 3}}) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << " of " << c.maxPerfect);
        EXPECT_EQ(GameManager::StarsFor(c.score, c.maxPerfect), c.stars);
    }
}

TEST_F(LevelTest, ALostLevelGetsNoStarsAndTheZeroStarReward) {
    Load({Tap(3.f, 0)});
    SongsFactory::Register(nullptr);
    SongsFactory::EnsureLoaded();
    gm->m_level = 1;
    // 2 of 3 points would earn two stars by the rule of thirds, so the zero below can come only
    // from the lost flag. The score is still kept as the best score.
    gm->m_score = 2;
    gm->m_maxScorePerfect = 3;
    gm->isLose = true;
    gm->UpdateData();
    EXPECT_EQ(gm->Star(), 0);
    EXPECT_EQ(gm->GemReward(), SongsFactory::Instance()->GetSongReward(1, 0).Gem());
    EXPECT_EQ(UserDataHelper::UserData().GetSongInfo(1)->bestScore, 2);
    SongsFactory::Register(nullptr);
}

TEST_F(LevelTest, SilentMusicStillKeepsTimeAndSpawnsFollowTheLevelClock) {
    GamePrefs::SetMusicEnabled(false);
    engine::AudioSystem::SetHeadlessLead(0.05f);
    Load({Tap(3.f, 0)});
    // UntilAt returns the frames it took, so the time of play can be compared with the note's own
    // time: 3 s is about 180 frames.
    const int frames = UntilAt(LineIndex::LeftLine, 0);
    // The obstacle meets its hit point at the note's moment, within a frame.
    EXPECT_NEAR(frames * kDt, 3.f, 2 * kDt);
    MusicManager* music = GlobalManager::Instance()->Music();
    EXPECT_GT(music->TimeCurrent(), 2.9f);
    // Turning the music off mutes the source but does not stop it, since its time must still
    // advance.
    EXPECT_EQ(music->m_audioSource->volume(), 0.f);
    engine::AudioSystem::SetHeadlessLead(0);
}

}  // namespace

namespace {

using LevelTest2 = LevelFixture;

TEST_F(LevelTest2, BackgroundsChangeWhenFewerThanSeventyAndThirtyPercentOfTheNotesAreLeft) {
    std::vector<NoteData> chart;
    chart.reserve(200);
    // Neighbours are 0.01 s apart and no two times are equal. Equal times would make a pair and
    // take two notes in one frame, which would upset the exact counts below.
    for (int i = 0; i < 200; ++i)
        chart.push_back(Tap(3.f + 0.05f * static_cast<float>(i / 2) + 0.01f * (i % 2), i % 2));
    Load(chart);
    Frames(1);
    gm->SetLifePlayer(1000);  // nobody presses: the misses must not end the level
    auto* bg = BackgroundManager::Instance();
    ASSERT_NE(bg, nullptr);
    std::vector<size_t> changedAt;
    int index = bg->m_currentIndex;
    // The condition also does the recording: it runs between frames and notes how many notes are
    // left each time the background has changed.
    FramesUntil([&] {
        if (bg->m_currentIndex != index) {
            index = bg->m_currentIndex;
            changedAt.push_back(gm->NotesLeft());
        }
        return gm->NotesLeft() == 0;
    });
    ASSERT_EQ(changedAt.size(), 2u);
    // The check finds 139 (< 140) and 59 (< 60) notes left; that frame's spawn then takes one.
    EXPECT_EQ(changedAt[0], 138u);
    EXPECT_EQ(changedAt[1], 58u);
    // A restart must bring back the first background and both thresholds, or the next run would
    // not change backgrounds.
    gm->RestartGame();
    EXPECT_EQ(bg->m_currentIndex, 0);
    EXPECT_EQ(bg->m_listPercentChangeBg.size(), 2u);
}

// The backgrounds are cached pictures: the old one fades whole, in front of the next, and
// its own layers keep their opacity (they are drawn into the picture as they are).
TEST_F(LevelTest2, TheOldBackgroundFadesWholeOverTheNextOneAndThenHides) {
    Load({Tap(20.f, 0)});
    Frames(1);
    auto* manager = BackgroundManager::Instance();
    ASSERT_NE(manager, nullptr);
    BackgroundType* old = manager->BackgroundCurrent();
    // Called by hand. The only note is at 20 s, so no change caused by the notes can mix with this
    // one.
    manager->ChangeColorBackground();
    BackgroundType* next = manager->BackgroundCurrent();
    ASSERT_TRUE(old && next && old != next);
    engine::SortingGroup* oldGroup = old->m_sortingGroup.Get();
    engine::SortingGroup* nextGroup = next->m_sortingGroup.Get();
    ASSERT_TRUE(oldGroup && nextGroup);
    EXPECT_TRUE(oldGroup->drawCached());
    EXPECT_EQ(oldGroup->sortingOrder(), 1);
    EXPECT_EQ(nextGroup->sortingOrder(), 0);
    Frames(10);
    EXPECT_GT(oldGroup->alpha(), 0.f);
    EXPECT_LT(oldGroup->alpha(), 1.f);
    EXPECT_FLOAT_EQ(nextGroup->alpha(), 1.f);
    ASSERT_FALSE(old->ListSpriteRenderer.empty());
    // Only the group fades. Fading the layers as well would apply the opacity twice and let them
    // show through one another.
    for (size_t i = 0; i < old->ListSpriteRenderer.size(); ++i)
        EXPECT_FLOAT_EQ(old->ListSpriteRenderer[i]->color().a, old->m_listAlphaOrigin[i]);
    const float during = oldGroup->alpha();
    Frames(10);
    EXPECT_LT(oldGroup->alpha(), during) << "it keeps fading";
    FramesUntil([&] { return !old->gameObject()->activeSelf(); }, 60 * 3);
    EXPECT_FALSE(old->gameObject()->activeSelf());
    EXPECT_TRUE(next->gameObject()->activeSelf());
    EXPECT_FALSE(manager->m_isChangging);
}

TEST_F(LevelTest2, SoundEffectsPlayByNameUnlessSoundsAreOff) {
    Load({Tap(20.f, 0)});
    std::vector<std::string> errors;
    const int listener = engine::Log::AddListener([&](engine::Log::Level level, const std::string& line) {
        if (level == engine::Log::Level::Error) errors.push_back(line);
    });
    Frames(1);
    gm->LevelComplete();
    SoundManager* sound = GlobalManager::Instance()->Sound();
    // TakePlayed also empties the list, so each later check sees only the sounds played since the
    // one before.
    EXPECT_EQ(sound->TakePlayed(), (std::vector<std::string>{"LevelComplete", "Applause"}));
    sound->PlaySoundEffect("NoSuchSound");
    EXPECT_TRUE(sound->TakePlayed().empty());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("Audio clip not found!!!"), std::string::npos);
    GamePrefs::SetSoundEnabled(false);
    sound->PlaySoundEffect("Power");
    EXPECT_TRUE(sound->TakePlayed().empty());
    GamePrefs::SetSoundEnabled(true);
    sound->PlaySoundEffect("Power");
    EXPECT_EQ(sound->TakePlayed(), std::vector<std::string>{"Power"});
    engine::Log::RemoveListener(listener);
}

}  // namespace

namespace {

TEST_F(LevelFixture, KeysPressAndReleaseTheLanes) {
    Load({Tap(20.f, 0)});
    Frames(2);
    // A queued key takes effect in the next frame, so a frame is run before each check.
    engine::Input::QueueKey(engine::KeyCode::J, true);
    Frames(1);
    EXPECT_TRUE(Input(LineIndex::RightLine)->m_isPress);
    EXPECT_EQ(gm->LineCurrent(), LineIndex::RightLine);
    engine::Input::QueueKey(engine::KeyCode::J, false);
    Frames(1);
    EXPECT_FALSE(Input(LineIndex::RightLine)->m_isPress);
    engine::Input::QueueKey(engine::KeyCode::Left, true);
    Frames(1);
    EXPECT_TRUE(Input(LineIndex::LeftLine)->m_isPress);
    EXPECT_EQ(gm->LineCurrent(), LineIndex::LeftLine);
    engine::Input::QueueKey(engine::KeyCode::Left, false);
    // Runs one more frame so that the release is delivered and the key does not stay down after
    // the test.
    Frames(1);
}

}  // namespace

namespace {

TEST_F(LevelFixture, TheMusicPlayerStartsOnceAndReportsNothingWithoutAClip) {
    // Uses a bare scene instead of a level, so that the player can be watched before it has a
    // clip.
    engine::SceneManager::RegisterScene("Music", [](engine::Scene&) {});
    engine::SceneManager::LoadSceneNow("Music");
    engine::GameObject* go = engine::SceneManager::CreateGameObject("Music");
    go->AddComponent<engine::AudioSource>();
    auto* music = go->AddComponent<MusicManager>();
    EXPECT_EQ(music->TimeCurrent(), 0.f);
    music->PlayMusic(1.f);  // no clip yet
    EXPECT_FALSE(music->m_isPlaying);
    EXPECT_EQ(music->GetMusicDuration(), 0.f);
    // 8000 * 4 mono samples at 8000 per second make the four seconds expected below.
    GameDataManager::Audio() = engine::AudioClip::FromPcm(std::vector<int16_t>(8000 * 4, 0), 8000, 1, "silence");
    music->PlayMusic(0.5f);
    EXPECT_TRUE(music->m_isPlaying);
    EXPECT_FLOAT_EQ(music->GetMusicDuration(), 4.f);
    Frames(1);  // playback starts on the next frame
    // A second start while playing is ignored, so the volume stays at the 0.5 of the first one.
    music->PlayMusic(1.f);
    EXPECT_FLOAT_EQ(music->m_audioSource->volume(), 0.5f);
    Frames(30);
    EXPECT_NEAR(music->TimeCurrent(), 30 * kDt, 2 * kDt);
    music->PauseMusic();
    const float paused = music->TimeCurrent();
    Frames(10);
    EXPECT_FLOAT_EQ(music->TimeCurrent(), paused);
    music->ResumeMusic();
    Frames(10);
    EXPECT_GT(music->TimeCurrent(), paused);
}

}  // namespace

namespace {

TEST_F(LevelFixture, PerfectsFillThePowerMeterByTenThenTwelveAndAGreatByTwo) {
    Load({Tap(3.f, 0), Tap(3.5f, 0), Tap(4.f, 0), Tap(4.5f, 0)});
    Frames(1);
    std::vector<int> units;
    struct Listener : engine::Component {
        std::vector<int>* out = nullptr;
        void OnUnit(int32_t u) { out->push_back(u); }
    };
    auto* l = engine::SceneManager::CreateGameObject("Listener")->AddComponent<Listener>();
    // Set before the listener is registered, because OnUnit writes through this pointer without a
    // check.
    l->out = &units;
    EventHanlder::onUnitAdd().Add(l, &Listener::OnUnit);
    const float great = (m_tuning.perfect._up + m_tuning.great._up) / 2;
    for (float dy : {0.f, 0.f, 0.f, great}) {
        UntilAt(LineIndex::LeftLine, dy);
        Press(LineIndex::LeftLine);
        Release(LineIndex::LeftLine);
    }
    EXPECT_EQ(units, (std::vector<int>{10, 12, 12, 2}));
    // The listener writes to a local vector, so it is taken off the event before that vector is
    // gone.
    EventHanlder::onUnitAdd().Remove(l, &Listener::OnUnit);
}

TEST_F(LevelFixture, TwoLivesLostInTwoFramesLeaveOneIcon) {
    // The first two notes are 0.02 s apart, a little more than a frame, so their misses come one
    // right after the other. The note at 9 s keeps the level from completing.
    Load({Tap(3.f, 0), Tap(3.02f, 1), Tap(9.f, 0)});
    auto* lives = engine::SceneManager::FindObjectOfType<LifePlayerUI>();
    ASSERT_NE(lives, nullptr);
    FramesUntil([&] { return gm->LifePlayer() == 1; });
    int shown = 0;
    for (auto& icon : lives->_lifes) shown += icon->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(gm->m_stats.missed, 2);
}

TEST_F(LevelFixture, EveryLifeIconShowsTheHeartUntinted) {
    Load({});
    auto* lives = engine::SceneManager::FindObjectOfType<LifePlayerUI>();
    ASSERT_NE(lives, nullptr);
    ASSERT_EQ(lives->_lifes.size(), 3u);
    for (auto& icon : lives->_lifes) {
        auto* image = icon->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->sprite(), nullptr);
        EXPECT_EQ(image->sprite()->name(), "heart");
        EXPECT_EQ(image->color().r, 1.f);
        EXPECT_EQ(image->color().g, 1.f);
    }
}

// A level's result (gems, experience, the song entry) is one save. A child settles level
// after level and is killed at a random moment; whatever is on disk must be a whole number
// of settlements, never gems without the experience or the score that earned them.
TEST_F(LevelTest, ASettlementKilledPartWayLeavesAllOrNothingOfIt) {
    Load({Tap(3.f, 0)});
    SongsFactory::Register(nullptr);
    ASSERT_TRUE(SongsFactory::EnsureLoaded());
    const SongReward reward = SongsFactory::Instance()->GetSongReward(1, 3);
    ASSERT_GT(reward.Gem(), 0);
    ASSERT_GT(reward.Exp(), 0);
    UserDataHelper::UserData().SetLevel(1000000);  // no level-up resets the experience
    gm->m_level = 1;
    gm->m_maxScorePerfect = 3;
    const std::filesystem::path file = engine::PlayerPrefs::FilePath();
    // The fixed seed repeats the same waits in each run, though the point a child has reached when
    // it is killed still varies.
    std::mt19937 rng(99);
    int whole = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        // Each child starts from the parent's memory, where nothing has been settled, so its count
        // begins at zero again. A child killed before its first save leaves the file of an earlier
        // round, which must be just as whole.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                // Scores from 3 up are all worth three stars, so each settlement pays the same
                // reward while the best score rises by one. That ties the score to the number of
                // settlements: after five it is 3 + 5 - 1 = 7.
                gm->m_score = 3 + i;
                gm->UpdateData();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 20000)(rng)));
        ::kill(child, SIGKILL);
        // Waits until the child is really gone, so nothing can write to the file while it is read.
        // The status must show death by a signal, since the child's loop has no end of its own.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::ifstream in(file);
        const auto prefs = nlohmann::json::parse(in);
        // The user data is a JSON text stored as a string inside the JSON of the preferences, so
        // it is parsed twice.
        const auto user = nlohmann::json::parse(prefs[Keys::UserData].get<std::string>());
        const int gems = user["_gem"], exp = user["_exp"];
        ASSERT_EQ(gems % reward.Gem(), 0);
        const int settled = gems / reward.Gem();
        EXPECT_EQ(exp, settled * reward.Exp());
        // Without a settlement there is no song entry to compare, and the round does not count as
        // proof.
        if (settled == 0) continue;
        ASSERT_EQ(user["_playList"].size(), 1u);
        EXPECT_EQ(user["_playList"][0]["bestScore"], 3 + settled - 1);
        ++whole;
    }
    // If each child died before its first save, the checks above would pass without having tested
    // anything.
    EXPECT_GT(whole, 0) << "no settlement reached the disk";
}

TEST_F(LevelTest, GemsAndExperienceStopAtThe32BitLimit) {
    Load({Tap(3.f, 0)});
    SongsFactory::Register(nullptr);
    ASSERT_TRUE(SongsFactory::EnsureLoaded());
    UserData& user = UserDataHelper::UserData();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    user.SetLevel(kMax);
    // Leaves room for three more, so a larger reward would pass the 32-bit limit and must stop
    // there instead of wrapping to a negative number.
    user.SetGem(kMax - 3);
    user.SetExp(kMax - 3);
    gm->m_level = 1;
    gm->m_maxScorePerfect = 3;
    gm->m_score = 3;
    gm->UpdateData();
    EXPECT_EQ(user.Gem(), kMax);
    EXPECT_EQ(user.Exp(), kMax);
    gm->UpdateReward(1, 3);  // the doubled reward
    EXPECT_EQ(user.Gem(), kMax);

    // Gems from an obstacle hit during play reach the balance by another path than the level's
    // reward, so the limit is checked there too.
    auto* bonus = engine::SceneManager::CreateGameObject("Bonus")->AddComponent<ObstacleBonus>();
    bonus->_reward._type = ObstacleBonusType::Gem;
    bonus->_reward._valueBonus = 50;
    bonus->Hit();
    EXPECT_EQ(user.Gem(), kMax);
    // Drops the copy in memory, so the next access has to read the saved data and accept the
    // largest value.
    UserDataHelper::Unload();
    EXPECT_EQ(UserDataHelper::UserData().Gem(), kMax);  // stored as it is, read back as valid
}

}  // namespace
