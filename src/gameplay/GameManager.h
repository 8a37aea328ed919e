#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "content/SongReward.h"
#include "content/reader/NoteData.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "gameplay/CalculaterSpawnBonus.h"
#include "gameplay/GameConfig.h"
#include "gameplay/TutorialType.h"
#include "services/TSingleton.h"
#include "engine/core/World.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

class BackgroundManager;
class BackgroundType;
class DarkFillAnimation;
class EffectSkelHandle;
class GlobalManager;
class HitPoint;
class LanePath;
class LineHitManager;
class MusicManager;
class Obstacle;
class PlayerController;
class PoolManager;
class ReadContent;
class TutorialIngame;
class UIHub;

using Korvalin::Data::NoteData;

// What the level counted beyond the score: read by the autoplay report and the benchmark.
struct LevelStats {
    int32_t skipped = 0;  // notes the spawn rules dropped
    int32_t bonus = 0;    // notes turned into pick-ups
    int32_t perfect = 0;
    int32_t great = 0;
    int32_t cool = 0;
    int32_t missed = 0;  // obstacles (pairs count once) that reached the platform
    int32_t doubleTaps = 0;
    int32_t revives = 0;    // watched revive videos that brought the level back
    int32_t maxStreak = 0;  // the longest run of Perfects
    // Each hit's timing in ms from its note: negative early, positive late.
    std::vector<float> hitOffsetsMs;

    // The share of a perfect run's judgement value (Perfect 3, Great 2, Cool 1, miss 0)
    // over the notes judged; 0 before any.
    float Accuracy() const;
    float MeanOffsetMs() const;
    // The standard deviation of the hit timings.
    float OffsetSpreadMs() const;
};

// The one controller of the "Game" scene: loads the chart and the audio, runs the level's
// state machine and per-frame loop (spawning, hold timers, miss check, double taps), owns
// the two lane lists, the lives, the score and the stars, and ends the level by completion
// or game over. A scene singleton that lives with its scene (m_IsNeedDestroy is set).
class GameManager : public TSingleton<GameManager> {
public:
    // --- scene data (set by the scene builder before the object wakes) ---
    engine::Ref<LineHitManager> m_lineHitManager;
    engine::Ref<ReadContent> m_readContent;
    engine::Ref<LanePath> m_listPathRight;
    engine::Ref<engine::Transform> m_transSpriteMask;
    engine::Ref<DarkFillAnimation> m_darkFill;
    engine::Ref<EffectSkelHandle> m_effectSkelDouble;
    engine::Ref<engine::GameObject> _lightLoseEffect;
    engine::Ref<engine::ParticleSystem> m_fxComplete;
    engine::Ref<engine::ParticleSystem> m_fxIdleMusicStart;
    engine::Ref<UIHub> m_uiHub;
    engine::Ref<engine::Transform> m_transPosMoveHandRight;
    float _factorSpawnEnemyBonus = 0.7f;
    int32_t _maxEnemyBonus = 5;
    float _factorSpawnNewEnemy = 0.3f;
    CalculaterSpawnBonus _spawnObjBonus;

    // --- state ---
    GameState m_gameState = GameState::Invalid;
    int32_t m_level = 0;
    int32_t _lifePlayer = 0;
    bool isLose = false;
    int32_t m_score = 0;
    int32_t m_star = 0;
    int32_t m_perfectIndex = 0;
    int32_t m_maxScorePerfect = 0;
    int32_t m_maxNode = 0;
    float m_countTimeMusic = 0;
    float _offsetTime = 0;
    float _limitDurationSong = 0;
    LineIndex m_lineCurrent = LineIndex::LeftLine;
    std::vector<engine::Ref<Obstacle>> m_listObstacleLeft;
    std::vector<engine::Ref<Obstacle>> m_listObstacleRight;
    std::vector<engine::Vector3> m_listWayPointsLeft;
    std::vector<engine::Vector3> m_listWayPointsRight;
    bool m_isLeftHold = false;
    bool m_isRightHold = false;
    float m_timeDurLeftHold = 0;
    float m_timeDurRightHold = 0;
    float m_countTimeLeftHold = 0;
    float m_countTimeRightHold = 0;
    float m_countTimeHold = 0;
    bool m_canInitTap = true;
    bool m_isDoneHold = true;
    ObstacleType m_lastObstacleType = ObstacleType::Invalid;
    int32_t _countEnemyBonus = 0;
    int32_t _countSpawnBonusGem = 0;
    int32_t _countSpawnBonusScore = 0;
    SongReward m_songReward;
    engine::Vector3 m_posMoveHandLeft;
    engine::Vector3 m_posMoveHandRight;

    LevelStats m_stats;

    // What leaving the level means once the notice of a song whose content cannot be
    // played ("Loading Fail") has shown: 2 s after Start, instead of the level starting.
    static std::function<void(GameManager&)>& s_openLoadingFailed() { return PopupHooks().loadingFailed; }

    // Random draws of the level (bonus decisions, tap templates, flights): seedable so a
    // run can be replayed.
    static void SetSeed(uint32_t seed);
    static std::mt19937& Random();
    static float Random01();
    // The draws of looks (flights, dots): apart from the level's, so they cannot shift it.
    static std::mt19937& EffectRandom();
    static float EffectRandom01();

    // --- lifecycle ---
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- session ---
    void RestartGame();
    void PlayGame();
    void LevelComplete();
    void Gameover();
    void Revive();
    void StopAllMovement();
    void OnObstaclePlatform(Obstacle* obstacle);
    void MouseDown(LineIndex lane);
    void MouseUp(LineIndex lane);

    // --- pause ---
    // Stops a running level where it stands: level clock, music, scaled time (routines,
    // tweens, delayed calls) and presses; during a revive offer, its countdown. False when
    // there is nothing to pause (neither playing nor offering a revive, or already paused).
    bool Pause();
    // Pause, and the pause popup over the level.
    void PauseWithPopup();
    // Goes on from where Pause stopped; the level clock waits for the music to be heard
    // again, as at the start, so the two cannot drift apart over a pause.
    void Resume();
    bool IsPaused() const { return m_paused; }
    // From the last life's loss until a revive, a restart or the offer running out.
    bool IsReviveOffered() const { return m_reviveOffer && !isLose && m_gameState == GameState::Finish; }
    // On the way out of a paused level: the song stops and time runs again for the
    // transition, while the level itself stays frozen until its scene goes.
    void LeaveWhilePaused();

    // --- spawning ---
    void CountTimeInitObstacle();
    void InitObstacle(const NoteData& note);
    Obstacle* InitEnemyTap(const std::string& name, const NoteData& note, LineIndex lane,
                           const std::vector<engine::Vector3>& path);
    void InitEnemyHold(const std::string& name, const NoteData& note, LineIndex lane);
    Obstacle* InitEnemyDoubleTap(const std::string& name, const NoteData& note, LineIndex lane,
                                 const std::vector<engine::Vector3>& path);
    void SpawnObstacleBonus(engine::GameObject*& object, bool isScore, LineIndex lane);
    void InitEnemyBonus(Obstacle* obstacle, const NoteData& note, LineIndex lane,
                        const std::vector<engine::Vector3>& path);
    void CheckChangeBackground();
    bool CanSpawnEnemyBonus();
    void GetListWayPointPath();
    void AlignHitPoint();
    float GetDistancePerSecond() const;
    float PathLength() const;

    // --- input and judgement ---
    void CheckLeft();
    void CheckRight();
    void CheckHit(HitPoint* hitPoint, std::vector<engine::Ref<Obstacle>>& list);
    void CheckNodeHit(Obstacle* obstacle);
    void CountTimeHold();
    void ProgressInput();
    engine::Vector3 GetPosHit(LineIndex lane) const;
    float CheckTimeHoldSuccess(LineIndex lane) const;
    float CheckTimeHoldRequest(LineIndex lane) const;
    bool OverHold(float seconds, LineIndex lane) const;

    // --- score and power ---
    void CalculatorAddUnit(bool isPerfect);
    void KillObstacle();
    void UpdateData();
    void UpdateReward(int32_t level, int32_t stars);
    void ShowTutorial(TutorialType type, int32_t index);
    static int32_t StarsFor(int32_t score, int32_t maxScorePerfect);

    // --- access ---
    bool IsCanTouch() const { return IsRunning() && !m_paused; }
    // A release still counts while paused: a hold let go during the pause ends there.
    bool IsCanRelease() const { return IsRunning(); }
    bool IsRunning() const { return m_gameState == GameState::Playing || m_gameState == GameState::Tutorial; }
    int32_t Score() const { return m_score; }
    void SetScore(int32_t score) { m_score = score; }
    int32_t Star() const { return m_star; }
    int32_t GemReward() const { return m_songReward.Gem(); }
    int32_t ExpReward() const { return m_songReward.Exp(); }
    int32_t LifePlayer() const { return _lifePlayer; }
    void SetLifePlayer(int32_t life);
    int32_t Level() const { return m_level; }
    LineIndex LineCurrent() const { return m_lineCurrent; }
    int32_t PerfectIndex() const { return m_perfectIndex; }
    bool IsDoneHold() const { return m_isDoneHold; }
    void SetIsDoneHold(bool done) { m_isDoneHold = done; }
    GameState GetGameState() const { return m_gameState; }
    PlayerController* Player() const;
    float TimeDurLeft() const { return m_timeDurLeftHold; }
    float TimeDurRight() const { return m_timeDurRightHold; }
    engine::Vector3 PosMoveHandLeft() const { return m_posMoveHandLeft; }
    engine::Vector3 PosMoveHandRight() const { return m_posMoveHandRight; }
    GlobalManager* Global() const;
    MusicManager* Music() const;
    PoolManager* Pool() const;
    std::vector<engine::Ref<Obstacle>>& LaneList(LineIndex lane) {
        return lane == LineIndex::RightLine ? m_listObstacleRight : m_listObstacleLeft;
    }
    // Removes one obstacle from its lane list by identity, if it is there.
    void RemoveFromLane(Obstacle* obstacle, LineIndex lane);
    // Seconds since the level started, counted while Playing and kept with the song.
    float LevelClock() const { return m_countTimeMusic; }
    // The level clock of this frame: advances it first if nothing has this frame (the
    // obstacles move before the controller's update, and must not lag it by a frame).
    float LevelClockNow();
    // How far ahead in time obstacles are drawn (the player's visual offset, read at each
    // restart); where they are judged does not move.
    float VisualOffsetSec() const { return m_visualOffsetSec; }
    // Notes still waiting to spawn.
    size_t NotesLeft() const;
    const std::string& SongName() const;
    // The tutorial overlay of the heads-up display, or null.
    TutorialIngame* Tutorial() const;

private:
    // The spawn rules that drop a tap (also a double-tap half or a pick-up): the first tap
    // after a hold when `afterHoldRule`, and every tap while a hold's time runs. A dropped
    // note lowers the all-Perfect score by 3. True when the note is dropped.
    bool SkipTap(bool afterHoldRule);
    void DeactivateAllObstacles();
    void LoadingFailed();
    // All notes spawned, both lanes empty, no hold running: the level may complete.
    bool LevelIsDone() const;
    // Once a frame, before anything reads it: the music offset, then the level clock's
    // step (while Playing and the song has been heard).
    void AdvanceLevelClock();
    int64_t m_clockFrame = -1;
    float m_visualOffsetSec = 0;
    bool m_paused = false;
    bool m_reviveOffer = false;
    // The focus losses and trips to the background already answered with a pause.
    int64_t m_focusLossesSeen = -1;
    void PauseOnLeaving();
    // "12.345000 (song 12.345000)": the level clock and the song's position, for the log.
    std::string ClocksText();
    // Level-clock time until which a hold blocks taps; the note time the spawn step judges.
    float m_holdBlockUntil = 0;
    float m_dueTime = 0;
    bool m_clockRuns = false;
    void LogSongEvent(const std::string& suffix) const;
    BackgroundType* CurrentBackground() const;

    engine::Ref<GlobalManager> m_global;
    engine::Ref<PoolManager> m_pool;
    engine::Ref<PlayerController> m_player;
    engine::Ref<BackgroundManager> m_background;
    bool m_subscribed = false;
    // Between asking the music to play (or resume) and hearing it move: the level clock
    // waits for the song, so obstacles meet the hit line when their notes sound.
    bool m_waitMusicStart = false;
    float m_musicStartFrom = 0;
    float m_waitMusicSec = 0;
    float m_lastHeardSec = -1;
    void WaitForMusic(float from);
    // False while the level clock is still waiting for the song to be heard; after that,
    // keeps the level clock with the song while it plays.
    bool MusicStarted();
    bool KeepToMusic();  // true when the clock took the song's position

    struct PopupHookState {
        std::function<void(GameManager&)> loadingFailed;
    };
    static PopupHookState& PopupHooks() { return engine::CurrentWorld().Get<PopupHookState>(); }
};
