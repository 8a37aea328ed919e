/*
 * Runs one level: it loads the song's chart, keeps a level clock in step with the music, turns due
 * notes into obstacles, judges presses, counts lives and settles the result. Each frame Update
 * advances the clock, looks for a pause, spawns what is due, runs the hold timers and then looks
 * for missed notes. Presses arrive apart from this, through the event hub, and work on the same
 * lane lists. m_gameState decides which steps run: Finish stops the clock and spawning, and Revive
 * or RestartGame sets Playing again. Delayed steps hold a Ref and check it, since the scene may be
 * gone by then.
 */
#include "gameplay/GameManager.h"

#include <algorithm>
#include <cmath>

#include "common/GameObjectHelper.h"
#include "common/PoolManager.h"
#include "content/ReadContent.h"
#include "content/SongsFactory.h"
#include "content/reader/MidiLoadError.h"
#include "engine/core/AppEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Time.h"
#include "gameplay/InputHandle.h"
#include "gameplay/ParticleEffectHandle.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "gameplay/DarkFillAnimation.h"
#include "gameplay/EffectSkelHandle.h"
#include "gameplay/EventHanlder.h"
#include "gameplay/GlobalManager.h"
#include "gameplay/HitPoint.h"
#include "gameplay/LanePath.h"
#include "gameplay/LazerLine.h"
#include "gameplay/LineHitManager.h"
#include "gameplay/MusicManager.h"
#include "gameplay/Obstacle.h"
#include "gameplay/ObstacleBonus.h"
#include "gameplay/ObstacleLazer.h"
#include "gameplay/PerfectEfffect.h"
#include "gameplay/PlayerController.h"
#include "progress/PlayerTiming.h"
#include "gameplay/PlayerSkelHandle.h"
#include "gameplay/TextEffectAnim.h"
#include "gameplay/TextEffectManager.h"
#include "gameplay/TextEffectXPerfect.h"
#include "gameplay/TutorialIngame.h"
#include "gameplay/UIHub.h"
#include "progress/GameDataManager.h"
#include "progress/GamePrefs.h"
#include "progress/StoredNumber.h"
#include "progress/UserDataHelper.h"
#include "services/AnalyticService.h"
#include "services/Development.h"
#include "ui/BackgroundManager.h"
#include "ui/BackgroundType.h"
#include "ui/SoundManager.h"
#include "ui/popups/NotificationTexts.h"
#include "ui/popups/PopupHelper.h"
#include "engine/ui/Canvas.h"
#include "engine/core/World.h"

namespace {
// The level's draws and spawn numbering, per world.
struct LevelRandom {
    // Starts from the system's random source, so levels differ from run to run until SetSeed
    // replaces the state.
    std::mt19937 rng{std::random_device{}()};
    // Flights, dots and other looks draw from their own generator: sharing one with the
    // spawn decisions made those depend on how hits and spawns fell into frames, so on the
    // frame rate.
    std::mt19937 effectRng{std::random_device{}()};
    // Grows for the life of the world and is not set back by a restart, so a pooled obstacle used
    // again gets a number no earlier spawn had.
    uint64_t spawnSerial = 0;
};
std::mt19937& Rng() { return engine::CurrentWorld().Get<LevelRandom>().rng; }
std::mt19937& EffectRng() { return engine::CurrentWorld().Get<LevelRandom>().effectRng; }
// SongName returns a reference, so the case without a song needs a string that outlives the call.
const std::string kNoName;

// A short fading shake of the main camera, back to where it stood. Its path is fixed (no
// random draws), so a seeded level replays the same after a game over.
void ShakeCamera() {
    constexpr float kShakeSec = 0.4f, kStrength = 0.25f;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::Transform* t = camera->transform();
    // Each step sets rest plus an offset instead of adding to the current position, so errors
    // cannot pile up. The offset shrinks with f: at most 0.25 per axis at the start and 0.125 at
    // half time.
    const engine::Vector3 rest = t->position();
    engine::Ref<engine::Transform> ref(t);
    engine::Tweens::Float(1.f, 0.f, kShakeSec,
                          [ref, rest](float f) {
                              if (engine::Transform* tr = ref.Get())
                                  tr->SetPosition(rest + engine::Vector3{kStrength * f * std::sin(f * 61.f),
                                                                         kStrength * f * std::cos(f * 47.f), 0});
                          })
        .SetTarget(t)
        .OnComplete([ref, rest] {
            if (engine::Transform* tr = ref.Get()) tr->SetPosition(rest);
        });
}
}  // namespace

// The share of the best possible score, from 0 to 1, with misses in the divisor alone. 6 perfect,
// 2 great, 1 cool and 1 missed give 18 + 4 + 1 = 23 of 30, about 0.77. Skipped notes do not count,
// and a level with nothing judged gives 0.
float LevelStats::Accuracy() const {
    const int32_t judged = perfect + great + cool + missed;
    if (judged <= 0) return 0.f;
    const double value = GameConfig::SCORE_PERFECT * double(perfect) + GameConfig::SCORE_GREAT * double(great) +
                         GameConfig::SCORE_COOL * double(cool);
    return static_cast<float>(value / (GameConfig::SCORE_PERFECT * double(judged)));
}

// Below zero means the presses were early on average, above zero late, by the sign CheckHit
// stores. Offsets of -30, 10 and -10 give -10.
float LevelStats::MeanOffsetMs() const {
    if (hitOffsetsMs.empty()) return 0.f;
    double sum = 0;
    for (float ms : hitOffsetsMs) sum += ms;
    return static_cast<float>(sum / double(hitOffsetsMs.size()));
}

// The standard deviation over all hits, divided by n and not n - 1: offsets of 10 and 30 have mean
// 20 and spread 10. One hit has no spread, so fewer than two give 0.
float LevelStats::OffsetSpreadMs() const {
    if (hitOffsetsMs.size() < 2) return 0.f;
    const double mean = MeanOffsetMs();
    double sq = 0;
    for (float ms : hitOffsetsMs) sq += (ms - mean) * (ms - mean);
    return static_cast<float>(std::sqrt(sq / double(hitOffsetsMs.size())));
}

// One seed fixes both generators. The XOR gives the second one a different start, so the two do
// not run through the same numbers.
void GameManager::SetSeed(uint32_t seed) {
    Rng().seed(seed);
    EffectRng().seed(seed ^ 0x9e3779b9u);
}
std::mt19937& GameManager::Random() { return Rng(); }
// Each draw moves the generator the spawn rules use, so an extra call changes what a seeded level
// spawns from then on. Looks must draw from EffectRandom01.
float GameManager::Random01() { return std::uniform_real_distribution<float>(0.f, 1.f)(Rng()); }
std::mt19937& GameManager::EffectRandom() { return EffectRng(); }
float GameManager::EffectRandom01() { return std::uniform_real_distribution<float>(0.f, 1.f)(EffectRng()); }

PlayerController* GameManager::Player() const { return m_player.Get(); }
GlobalManager* GameManager::Global() const { return m_global.Get(); }
MusicManager* GameManager::Music() const { return m_global ? m_global->Music() : nullptr; }
PoolManager* GameManager::Pool() const { return m_pool.Get(); }

// ---------------------------------------------------------------------------------------
// Session

void GameManager::Awake() {
    TSingleton<GameManager>::Awake();
    // A duplicate leaves before subscribing, so a press is not judged twice. Its m_subscribed
    // stays unset and OnDestroy then has no handlers to remove.
    if (IsDuplicate()) return;
    EventHanlder::onMouseDown().Add(this, &GameManager::MouseDown);
    EventHanlder::onMouseUp().Add(this, &GameManager::MouseUp);
    m_subscribed = true;
}

void GameManager::OnDestroy() {
    // Leaving a paused level must not leave the next scene frozen.
    if (m_paused) engine::Time::SetTimeScale(1);
    m_paused = false;
    if (m_subscribed) {
        EventHanlder::onMouseDown().Remove(this, &GameManager::MouseDown);
        EventHanlder::onMouseUp().Remove(this, &GameManager::MouseUp);
        m_subscribed = false;
    }
    GameObjectHelper::KillTweens(gameObject());
    TSingleton<GameManager>::OnDestroy();
}

// The lane picks the check to run; an Invalid lane is ignored. The press is handled at once,
// during the event, not in the next Update.
void GameManager::MouseDown(LineIndex lane) {
    if (!IsCanTouch()) return;
    if (lane == LineIndex::RightLine)
        CheckRight();
    else if (lane == LineIndex::LeftLine)
        CheckLeft();
}

void GameManager::MouseUp(LineIndex /*lane*/) {}

// Finds the level's partners, loads song and chart, then starts play through RestartGame. m_global
// has to be set before the first Music() call, which reaches the music player through it. If the
// chart is empty, LoadingFailed takes over and RestartGame is not run.
void GameManager::Start() {
    if (GameDataManager::SongInfoCurrent()) m_level = GameDataManager::SongInfoCurrent()->Id;
    m_global = GlobalManager::Instance();
    if (MusicManager* music = Music()) music->LoadMusic();
    m_lineCurrent = LineIndex::LeftLine;
    m_gameState = GameState::Invalid;
    m_pool = engine::SceneManager::FindObjectOfType<PoolManager>();
    m_player = PlayerController::Instance();
    if (PlayerController* player = m_player.Get()) player->SetOwner(this);
    m_background = BackgroundManager::Instance();
    if (auto* marker = m_transPosMoveHandRight.Get()) {
        m_posMoveHandRight = marker->position();
        // The left marker mirrors the right one about x = 0: (2, 1, 0) becomes (-2, 1, 0).
        m_posMoveHandLeft = {-m_posMoveHandRight.x, m_posMoveHandRight.y, m_posMoveHandRight.z};
    }
    // Asks for the length at each call, since the music may not know it yet. The Ref makes a call
    // after this object is gone return 0.
    _spawnObjBonus.duration = [ref = engine::Ref<GameManager>(this)] {
        GameManager* gm = ref.Get();
        MusicManager* music = gm ? gm->Music() : nullptr;
        return music ? music->GetMusicDuration() : 0.f;
    };
    if (ReadContent* content = m_readContent.Get()) {
        // Set ahead of LoadContent so the reader has it while loading. A function someone already
        // put there is kept.
        if (!content->musicDuration) content->musicDuration = _spawnObjBonus.duration;
        // Content that cannot be decrypted or parsed leaves the chart as it was (empty on a
        // first load). The reader's failure names its cause only inside it.
        try {
            content->LoadContent(GameDataManager::FileBinalys());
        } catch (const Korvalin::Synth::BinaryContent::MidiLoadError& e) {
            Development::Log(std::string("Error:") + e.what(), LogType::Error);
            if (std::string inner = e.InnerMessage(); !inner.empty())
                Development::Log("Error:" + inner, LogType::Error);
        } catch (const std::exception& e) {
            Development::Log(std::string("Error:") + e.what(), LogType::Error);
        }
        // A level with no notes would complete at once and pay its three stars: damaged or
        // empty content is a loading failure, not a level.
        if (content->m_listNodeInfoSave.empty()) {
            LoadingFailed();
            return;
        }
    }
    RestartGame();
}

// Finish keeps Update from spawning, and the clock stands still behind the notice. The level is
// left through the s_openLoadingFailed hook, if one is set.
void GameManager::LoadingFailed() {
    m_gameState = GameState::Finish;
    Development::Log("Loading Fail: the song's content has no notes to play", LogType::Error);
    engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
    PopupHelper::CreateNoticationPopup(canvas ? canvas->transform() : nullptr, NotificationTexts::LoadingFail);
    // The player reads the notice before the level is left.
    constexpr float kNoticeSec = 2.f;
    GameObjectHelper::DelayCall(gameObject(), kNoticeSec, [ref = engine::Ref<GameManager>(this)] {
        if (GameManager* gm = ref.Get(); gm && s_openLoadingFailed()) s_openLoadingFailed()(*gm);
    });
}

void GameManager::SetLifePlayer(int32_t life) {
    // Listeners hear of changes alone; setting the same number again is silent.
    if (_lifePlayer == life) return;
    _lifePlayer = life;
    EventHanlder::OnLifePlayerChanged(life);
}

// Looks first in the player's saved songs by level id, then at the song now chosen, and falls back
// to an empty name.
const std::string& GameManager::SongName() const {
    if (SongInfoPtr info = UserDataHelper::UserData().GetSongInfo(m_level)) return info->name;
    if (GameDataManager::SongInfoCurrent()) return GameDataManager::SongInfoCurrent()->name;
    return kNoName;
}

void GameManager::LogSongEvent(const std::string& suffix) const {
    AnalyticService::Instance()->LogEvent(SongName() + suffix, std::nullopt, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
}

// Puts every counter, timer and flag of a run back and starts it over; used for the first start
// too. The chart must be ready before the notes are counted, and the old obstacles must go before
// PlayGame starts the song. State added to a level needs its reset here.
void GameManager::RestartGame() {
    if (m_paused) {
        m_paused = false;
        engine::Time::SetTimeScale(1);
    }
    m_reviveOffer = false;
    EventHanlder::OnUnitAdd(-GameConfig::PowerMax);
    SetLifePlayer(3);
    isLose = false;
    LogSongEvent("_play");
    if (auto* fx = m_effectSkelDouble.Get()) fx->gameObject()->SetActive(false);
    if (auto* flash = _lightLoseEffect.Get()) flash->SetActive(false);
    if (auto* dark = m_darkFill.Get()) dark->gameObject()->SetActive(false);
    if (ReadContent* content = m_readContent.Get()) {
        // The spawn step erases notes from this list as it plays, so it is fetched anew before
        // being shifted and counted.
        content->GetListNode();
        m_visualOffsetSec = PlayerTiming::VisualOffsetSec();
        // The player's calibrated music offset moves the whole chart against the song.
        if (const float shift = PlayerTiming::MusicShiftSec(); shift != 0)
            for (NoteData& n : content->m_listNodeInfo) n.timeAppear += shift;
        m_maxNode = static_cast<int32_t>(content->m_listNodeInfo.size());
    } else {
        m_maxNode = 0;
    }
    if (BackgroundManager* bg = m_background.Get()) bg->LoadBackground();
    if (UIHub* hub = m_uiHub.Get()) hub->ResetMe();
    if (LineHitManager* lines = m_lineHitManager.Get()) lines->ResetMe();
    m_score = 0;
    m_gameState = GameState::Playing;
    m_countTimeMusic = 0;
    _offsetTime = 0;
    m_countTimeLeftHold = 0;
    m_countTimeRightHold = 0;
    m_countTimeHold = 0;
    m_holdBlockUntil = 0;
    m_canInitTap = true;
    m_perfectIndex = 0;
    m_isDoneHold = true;
    _countEnemyBonus = 0;
    _countSpawnBonusGem = 0;
    _countSpawnBonusScore = 0;
    m_stats = {};
    // The ceiling for the stars: 2.7 points a note, rounded down, so 100 notes give 270 and 7
    // notes give 18. SkipTap lowers it for notes that are never offered.
    m_maxScorePerfect = m_maxNode * 270 / 100;
    DeactivateAllObstacles();
    MusicManager* music = Music();
    if (PlayerController* player = m_player.Get()) player->PlayAnimStart();
    if (music) music->StopMusic();
    if (auto* fx = m_fxIdleMusicStart.Get()) fx->Play();
    PlayGame();
    if (TutorialIngame* tutorial = Tutorial()) tutorial->StopSequence();
    // The tutorial runs when it is not yet done and the song is the tutorial's own. StopSequence
    // above ends one left over from the run before.
    if (!UserDataHelper::Tutorial().IsDone() && SongName() == TutorialIngame::kTutorialSong)
        if (TutorialIngame* tutorial = Tutorial()) tutorial->OnPlayTutorial();
}

// Starts the song from its beginning and makes the level clock wait for it. WaitForMusic(0) means
// the clock stands until the position passes 0. With no music player the length is 0, which turns
// off the end-of-song rule in the spawn step.
void GameManager::PlayGame() {
    m_score = 0;
    m_gameState = GameState::Playing;
    if (PlayerController* player = m_player.Get()) player->PlayPreIle();
    if (MusicManager* music = Music()) {
        music->StopMusic();
        // A silent song still plays: its position is the level's clock.
        music->PlayMusic(GamePrefs::MusicEnabled() ? 1.f : 0.f);
        _limitDurationSong = music->GetMusicDuration();
        WaitForMusic(0);
    } else {
        _limitDurationSong = 0;
    }
    // Reads the song's length, so it comes after the music was started.
    _spawnObjBonus.Construct();
}

std::string GameManager::ClocksText() {
    MusicManager* music = Music();
    std::string text = std::to_string(m_countTimeMusic);
    return text.append(" (song ").append(std::to_string(music ? music->TimeCurrent() : 0.f)).append(")");
}

// Returns true if this call paused the level. It refuses when already paused, and when there is
// neither play nor a revive offer. During an offer the song is left alone, because Gameover has
// already paused it.
bool GameManager::Pause() {
    if (m_paused || !(IsRunning() || IsReviveOffered())) return false;
    m_paused = true;
    engine::Time::SetTimeScale(0);
    if (MusicManager* music = Music(); music && IsRunning()) music->PauseMusic();
    engine::Log::Info("level paused at " + ClocksText());
    return true;
}

void GameManager::PauseWithPopup() {
    if (!Pause()) return;
    engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
    PopupHelper::CreatePausePopup(canvas ? canvas->transform() : nullptr);
}

// Undoes Pause. The position to wait from is read before the song is let go, so the clock stands
// until the song moves past the point where it halted.
void GameManager::Resume() {
    if (!m_paused) return;
    m_paused = false;
    engine::Time::SetTimeScale(1);
    // A revive offer's song stays stopped until the revive.
    if (MusicManager* music = Music(); music && IsRunning()) {
        // A song not yet heard when paused is still being waited for from where it was.
        if (!m_waitMusicStart) WaitForMusic(music->TimeCurrent());
        music->ResumeMusic();
    }
    engine::Log::Info("level resumed at " + ClocksText());
}

// Sets the time scale back for what comes next but leaves m_paused set, so Update goes on skipping
// the level until the scene is gone.
void GameManager::LeaveWhilePaused() {
    if (!m_paused) return;
    engine::Time::SetTimeScale(1);
    if (MusicManager* music = Music()) music->StopMusic();
}

// Compares a running count of focus losses with the last one seen: 2 before and 3 now means the
// player left. The first call, at -1, just records it. The count is stored ahead of the m_paused
// test, so a loss during a pause does not pause the level again after Resume.
void GameManager::PauseOnLeaving() {
    const int64_t losses = engine::AppEvents::focusLosses();
    const bool left = m_focusLossesSeen >= 0 && losses != m_focusLossesSeen;
    m_focusLossesSeen = losses;
    if (m_paused) return;
    if (left || engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::Input::GetKeyDown(engine::KeyCode::P) ||
        engine::Input::GetKeyDown(engine::KeyCode::PadStart))
        PauseWithPopup();
}

// The clock goes first so that the later steps share one time. The pause check follows, and a
// level paused in this frame spawns and judges nothing more.
void GameManager::Update() {
    AdvanceLevelClock();
    PauseOnLeaving();
    if (m_paused) return;
    switch (m_gameState) {
        case GameState::Playing:
            CountTimeInitObstacle();
            CountTimeHold();
            // Asked again because CountTimeInitObstacle may just have completed the level; a
            // finished level must not lose a life.
            if (m_gameState == GameState::Playing) {
                BackgroundType* bg = CurrentBackground();
                engine::Transform* platform = bg ? bg->m_transPlatform.Get() : nullptr;
                if (platform) {
                    const engine::Vector3 pos = platform->position();
                    // At most one miss is taken per frame, the left lane first; another is found
                    // in the next frame. It is handled after the loops, so whatever it does to the
                    // lane lists cannot upset the iteration.
                    Obstacle* missed = nullptr;
                    for (auto* list : {&m_listObstacleLeft, &m_listObstacleRight}) {
                        for (auto& ref : *list) {
                            Obstacle* o = ref.Get();
                            // Bonuses are left out: letting one pass costs no life and is not
                            // counted as a miss.
                            if (o && !o->isColPlatform && !o->isBonus && o->CheckOverPlatform(pos)) {
                                missed = o;
                                break;
                            }
                        }
                        if (missed) break;
                    }
                    if (missed) OnObstaclePlatform(missed);
                }
            }
            ProgressInput();
            break;
        case GameState::Tutorial: ProgressInput(); break;
        default: break;
    }
    if (Development::isDeveloperTools() && engine::Input::GetKeyDown(engine::KeyCode::K)) KillObstacle();
}

BackgroundType* GameManager::CurrentBackground() const {
    BackgroundManager* bg = m_background.Get();
    return bg ? bg->BackgroundCurrent() : nullptr;
}

// Charges one life for a note that got past the player. The isColPlatform test keeps the same note
// from being charged twice. From 3 lives, the third miss reaches 0 and ends the run.
void GameManager::OnObstaclePlatform(Obstacle* obstacle) {
    if (!obstacle || obstacle->isColPlatform) return;
    obstacle->CollisionWithPlatform();
    ++m_stats.missed;
    SetLifePlayer(LifePlayer() - 1);
    engine::Device::Haptic(engine::HapticImpact::Medium);
    if (auto* flash = _lightLoseEffect.Get()) {
        // Activating comes first: it runs the handle's OnEnable, which goes to "none", and
        // PlayEffect then follows with the real animation.
        flash->SetActive(true);
        if (auto* fx = flash->GetComponent<EffectSkelHandle>()) fx->PlayEffect();
    }
    if (LifePlayer() <= 0) Gameover();
}

// Ends play but keeps the run alive for a revive: the song is paused, not stopped, so its position
// survives, and the unplayed notes stay in the chart. m_reviveOffer is set at once, not with the
// popup, so the level can also be paused in the second between.
void GameManager::Gameover() {
    m_gameState = GameState::Finish;
    engine::Device::Haptic(engine::HapticImpact::Heavy);
    AnalyticService::Instance()->LogEvent("game_fail", std::nullopt, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
    LogSongEvent("_fail");
    ShakeCamera();
    if (UIHub* hub = m_uiHub.Get()) hub->ShowDamageFill();
    if (auto* dark = m_darkFill.Get()) dark->gameObject()->SetActive(true);
    if (PlayerController* player = m_player.Get()) player->PlayAnimLose();
    StopAllMovement();
    // A revive must not pick up a hint where the game over cut it off.
    if (TutorialIngame* tutorial = Tutorial()) tutorial->StopSequence();
    if (MusicManager* music = Music()) music->PauseMusic();
    m_reviveOffer = true;
    GameObjectHelper::DelayCall(gameObject(), 1.f, [ref = engine::Ref<GameManager>(this)] {
        // A restart from the pause popup in that second took the offer back.
        if (!ref.Get() || !ref->IsReviveOffered()) return;
        engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
        PopupHelper::CreateRevivePopup(canvas ? canvas->transform() : nullptr);
    });
}

// Covers the notes still waiting in the lanes. Those already hit have left the lists and finish
// their flight.
void GameManager::StopAllMovement() {
    for (auto* list : {&m_listObstacleLeft, &m_listObstacleRight})
        for (auto& ref : *list)
            if (Obstacle* o = ref.Get()) o->StopMovement();
}

// Can be reached from the spawn step and from KillObstacle's delayed check, so the first line lets
// the ending run once. The popup waits 2.5 s, leaving time for the win animation and the sounds.
void GameManager::LevelComplete() {
    if (m_gameState == GameState::Finish) return;
    m_gameState = GameState::Finish;
    EventHanlder::OnUnitAdd(-GameConfig::PowerMax);
    if (PlayerController* player = m_player.Get()) player->PlayAnimWin();
    if (UIHub* hub = m_uiHub.Get()) hub->ShowTextComplete();
    if (auto* fx = m_fxComplete.Get()) fx->Play();
    if (SoundManager* sound = m_global ? m_global->Sound() : nullptr) {
        sound->PlaySoundEffect("LevelComplete");
        sound->PlaySoundEffect("Applause");
    }
    LogSongEvent("_pass");
    GameObjectHelper::DelayCall(gameObject(), 2.5f, [ref = engine::Ref<GameManager>(this)] {
        if (!ref.Get()) return;
        engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
        PopupHelper::CreateCompletePopup(canvas ? canvas->transform() : nullptr);
    });
}

// Goes on with the same run: score, statistics and remaining notes are kept, with one life. The
// lanes are cleared so that a note already close to the platform cannot take that life at once.
// m_isDoneHold is set because a hold cut off by the game over must not keep the level from
// completing.
void GameManager::Revive() {
    ++m_stats.revives;
    SetLifePlayer(1);
    isLose = false;
    m_isDoneHold = true;
    m_gameState = GameState::Playing;
    m_reviveOffer = false;
    // Revived while paused (the video came back under the pause): Resume starts the song.
    if (MusicManager* music = Music(); music && !m_paused) {
        WaitForMusic(music->TimeCurrent());
        music->ResumeMusic();
    }
    if (auto* dark = m_darkFill.Get()) dark->Hide();
    DeactivateAllObstacles();
    if (PlayerController* player = m_player.Get()) player->PlayAnimIdle();
}

void GameManager::DeactivateAllObstacles() {
    // Works on a copy with the lane lists already empty, so Retire cannot change a list that is
    // being walked. An obstacle may be gathered twice, from its lane and from the scene; the
    // activeSelf test passes over one that is already inactive.
    std::vector<engine::Ref<Obstacle>> all = m_listObstacleLeft;
    all.insert(all.end(), m_listObstacleRight.begin(), m_listObstacleRight.end());
    m_listObstacleLeft.clear();
    m_listObstacleRight.clear();
    // A hit hold still runs down its lane and a hit tap still flies, out of the lane
    // lists: left alone they would finish in the next level (a hit hold ends its hold).
    if (engine::Scene* scene = gameObject()->scene())
        for (Obstacle* o : scene->FindObjectsOfType<Obstacle>()) all.push_back(o);
    for (auto& ref : all)
        if (Obstacle* o = ref.Get(); o && o->gameObject()->activeSelf()) o->Retire();
}

// An obstacle that is not in the lane is no error; the list then stays as it is.
void GameManager::RemoveFromLane(Obstacle* obstacle, LineIndex lane) {
    auto& list = LaneList(lane);
    auto it =
        std::find_if(list.begin(), list.end(), [obstacle](const engine::Ref<Obstacle>& r) { return r == obstacle; });
    if (it != list.end()) list.erase(it);
}

// Counts notes not yet spawned, not those on their way down the lanes.
size_t GameManager::NotesLeft() const {
    ReadContent* content = m_readContent.Get();
    return content ? content->m_listNodeInfo.size() : 0;
}

// ---------------------------------------------------------------------------------------
// Spawning

float GameManager::PathLength() const {
    // The right path serves for both lanes, as the left one is its mirror image and just as long.
    // Without a path the length, and with it the speed, is 0.
    LanePath* path = m_listPathRight.Get();
    return path ? path->Length() : 0.f;
}

// SPEED_OBSTACLE_MOVE works as a travel time in seconds: a path 10 long gives 10 / 2.5 = 4 units
// per second.
float GameManager::GetDistancePerSecond() const { return PathLength() / GameConfig::SPEED_OBSTACLE_MOVE; }

// Both ends count as inside. The time compared is the note's own, which CountTimeInitObstacle puts
// in m_dueTime beforehand.
bool GameManager::CanSpawnEnemyBonus() {
    return _spawnObjBonus.MinTimeSpawn() <= m_dueTime && m_dueTime <= _spawnObjBonus.MaxTime();
}

// Makes the clock stand until the song is past `from`. The -1 differs from any real position, so
// the first one read afterwards counts as movement.
void GameManager::WaitForMusic(float from) {
    m_waitMusicStart = true;
    m_musicStartFrom = from;
    m_waitMusicSec = 0;
    m_lastHeardSec = -1;
}

bool GameManager::KeepToMusic() {
    // While the song plays the level clock is the song's position: obstacles are placed by
    // it, so a sound card whose clock runs apart from the system's, rounding summed over
    // thousands of frames, or a stall cannot leave them off their notes.
    MusicManager* music = Music();
    if (!music) return false;
    const float heard = music->TimeCurrent();
    const bool moving = heard != m_lastHeardSec;
    m_lastHeardSec = heard;
    // Paused, ended or not yet heard: the frames keep the time alone.
    if (!moving || heard <= 0) return false;
    // The song's position replaces the clock instead of nudging it, so clock and song agree and
    // the offset between them is 0. The caller then adds the lead for display.
    m_countTimeMusic = heard;
    _offsetTime = 0;
    return true;
}

bool GameManager::MusicStarted() {
    if (!m_waitMusicStart) return true;
    // A song starts a frame after it is asked for and is heard once the device has played
    // its first buffer; a level clock that counted from the request would run ahead of the
    // song by that much for the whole level.
    constexpr float kMaxWaitSec = 0.5f;  // a song that never moves: go on by frames alone
    MusicManager* music = Music();
    const float heard = music ? music->TimeCurrent() : 0.f;
    m_waitMusicSec += engine::Time::deltaTime();
    // Resumed at 12.0, a reading of 12.0 goes on waiting and 12.02 ends it. After half a second
    // the wait ends in any case, and the clock then gets no jump.
    if (heard <= m_musicStartFrom && m_waitMusicSec < kMaxWaitSec) return false;
    m_waitMusicStart = false;
    if (heard > m_musicStartFrom) {
        // Both clocks as they stood at the start of this frame.
        m_countTimeMusic += heard - m_musicStartFrom;
        _offsetTime = m_countTimeMusic - heard;
    }
    // How a start or a resume met the song, for a check in a real window.
    engine::Log::Info("level clock on the song at " + ClocksText());
    return true;
}

bool GameManager::LevelIsDone() const {
    // Complete means no note left to spawn, both lanes empty and no hold running in either lane.
    // m_isDoneHold covers a hold from its spawn on, even when nobody pressed it.
    return NotesLeft() == 0 && m_listObstacleLeft.empty() && m_listObstacleRight.empty() && !m_isLeftHold &&
           !m_isRightHold && m_isDoneHold;
}

void GameManager::AdvanceLevelClock() {
    const int64_t frame = engine::Time::frameCount();
    // Several callers ask within one frame and the first one moves the clock; for the rest it
    // stands, so frame time is not added twice. A wait for the music is stepped once per frame for
    // the same reason.
    if (frame == m_clockFrame) return;
    m_clockFrame = frame;
    // Stays false on each early return, which tells the spawn step that no time passed in this
    // frame.
    m_clockRuns = false;
    if (m_paused) return;
    MusicManager* music = Music();
    _offsetTime = m_countTimeMusic - (music ? music->TimeCurrent() : 0.f);
    // A level that completes this frame does so with the clock where it stood.
    if (m_gameState != GameState::Playing || !m_readContent || LevelIsDone()) return;
    if (!MusicStarted()) return;
    // Following the song, the clock is drawn for when the frame will be seen; otherwise it
    // counts frame time.
    m_countTimeMusic += KeepToMusic() ? engine::Time::presentLead() : engine::Time::deltaTime();
    m_clockRuns = true;
}

// For callers that may run before this object's Update: they still get the time of the current
// frame, not of the last one.
float GameManager::LevelClockNow() {
    AdvanceLevelClock();
    return m_countTimeMusic;
}

// Spawns the next due note, at most one note or one pair per call, so a backlog after a stall is
// worked off over several frames. This is also where a level with nothing left is completed.
void GameManager::CountTimeInitObstacle() {
    ReadContent* content = m_readContent.Get();
    if (m_gameState != GameState::Playing || !content) return;
    auto& notes = content->m_listNodeInfo;
    if (LevelIsDone()) {
        LevelComplete();
        return;
    }
    AdvanceLevelClock();
    if (!m_clockRuns) return;
    // Three seconds after the song's end a hold still marked as open is given up, so it cannot
    // keep the level from completing: a 100 s song gives up at 103. A length of 0 means unknown
    // and turns the rule off.
    if (_limitDurationSong > 0 && m_countTimeMusic >= _limitDurationSong + 3.f) m_isDoneHold = true;
    if (notes.empty()) return;
    CheckChangeBackground();
    const NoteData n = notes.front();
    MusicManager* music = Music();
    const float position = music ? music->TimeCurrent() : 0.f;
    // Position plus offset is the level's time. With an offset of 0.02, a note at 10.02 is due as
    // soon as the song reaches 10.00.
    if (position < n.timeAppear - _offsetTime) return;
    // The spawn rules are judged at the note's own time, not at the frame that spawns it,
    // so what a level spawns does not depend on the frame rate.
    m_dueTime = n.timeAppear;
    // Worked out anew from this note's time, since CountTimeHold set the flag by the frame's
    // clock. With a block until 11.6, a tap at 11.5 is dropped and one at 11.7 is made.
    m_canInitTap = n.timeAppear >= m_holdBlockUntil;

    // Two notes with exactly the same time form a pair. The calibration shift does not break this,
    // because the same amount is added to both.
    if (notes.size() > 1 && notes[1].timeAppear == n.timeAppear) {
        const NoteData m = notes[1];
        notes.erase(notes.begin() + 1);
        Obstacle* left = nullptr;
        Obstacle* right = nullptr;
        // The second note is made before the first, which fixes their serial numbers. Index 0 goes
        // left and any other goes right.
        for (const NoteData* note : {&m, &n}) {
            const bool isRight = note->stringIndex != 0;
            Obstacle* made = InitEnemyDoubleTap(isRight ? "LazerEnemyRight" : "LazerEnemyLeft", *note,
                                                isRight ? LineIndex::RightLine : LineIndex::LeftLine,
                                                isRight ? m_listWayPointsRight : m_listWayPointsLeft);
            (isRight ? right : left) = made;
        }
        // The beam needs both ends. If a half was skipped, or the pool had no object for it, the
        // other one comes down as a single note.
        if (left && right && m_pool)
            if (engine::GameObject* beam = m_pool->GetFreeObject("LazerLine")) {
                if (auto* line = beam->GetComponent<LazerLine>()) {
                    beam->SetActive(true);
                    line->LinkObstacle(dynamic_cast<ObstacleLazer*>(left), dynamic_cast<ObstacleLazer*>(right));
                }
            }
    } else if (CanSpawnEnemyBonus() && _countEnemyBonus < _maxEnemyBonus) {
        if (Random01() < _factorSpawnEnemyBonus) {
            // Asked before anything is created, so a dropped note leaves no bonus object behind.
            // The early return misses the erase at the end, hence the one here; without it the
            // same note would come up again in the next frame.
            if (SkipTap(true)) {
                notes.erase(notes.begin());
                return;
            }
            const bool isScore = Random01() < 0.5f;
            const LineIndex lane = n.stringIndex != 0 ? LineIndex::RightLine : LineIndex::LeftLine;
            engine::GameObject* object = nullptr;
            SpawnObstacleBonus(object, isScore, lane);
            Obstacle* bonus = object ? object->GetComponent<Obstacle>() : nullptr;
            if (bonus) {
                InitEnemyBonus(bonus, n, lane,
                               lane == LineIndex::RightLine ? m_listWayPointsRight : m_listWayPointsLeft);
                ++m_stats.bonus;
            } else {
                ++m_stats.skipped;
            }
        } else {
            InitObstacle(n);
        }
        // Counts decisions, not bonuses: a note that stayed ordinary uses up a chance too. In a
        // 100 s song the first decision moves the next one to 30 s at the earliest.
        ++_countEnemyBonus;
        _spawnObjBonus.UpdateMinMaxTime(_countEnemyBonus);
    } else {
        InitObstacle(n);
    }
    // Takes away the note just handled. For a pair this is the first half, as the second was
    // erased above.
    if (!notes.empty()) notes.erase(notes.begin());
}

// Returns true when the note must be dropped. With the after-hold rule, the first tap after a hold
// is dropped whatever its time, and clearing the type lets the next one be judged normally.
// Otherwise a tap is dropped while the hold block lasts.
bool GameManager::SkipTap(bool afterHoldRule) {
    if (afterHoldRule && m_lastObstacleType == ObstacleType::Hold)
        m_lastObstacleType = ObstacleType::Invalid;
    else if (m_canInitTap)
        return false;
    // A note never offered cannot be scored, so the ceiling drops by one perfect hit, from 270 to
    // 267 for instance, and the stars stay within reach.
    m_maxScorePerfect -= 3;
    ++m_stats.skipped;
    return true;
}

// Any duration other than 0 makes a hold, and 0 makes a tap. String 1 is the right lane and string
// 0 the left; other strings are counted as skipped.
void GameManager::InitObstacle(const NoteData& note) {
    if (note.duration != 0) {
        if (note.stringIndex == 1)
            InitEnemyHold("Obstacle2", note, LineIndex::RightLine);
        else if (note.stringIndex == 0)
            InitEnemyHold("Obstacle2", note, LineIndex::LeftLine);
        else
            ++m_stats.skipped;
        return;
    }
    // Both numbers are drawn for each tap, even if the second is not used or the tap is dropped,
    // so a tap takes the same draws from a seeded generator whatever comes of it.
    const float r = Random01();
    const int k = std::uniform_int_distribution<int>(0, 1)(Rng());
    const bool alt = r < _factorSpawnNewEnemy;
    if (note.stringIndex == 1) {
        InitEnemyTap(alt ? (k == 0 ? "ObstacleNewRight2" : "ObstacleNewRight1") : "Obstacle1", note,
                     LineIndex::RightLine, m_listWayPointsRight);
    } else if (note.stringIndex == 0) {
        InitEnemyTap(alt ? (k == 0 ? "ObstacleNewLeft2" : "ObstacleNewLeft1") : "Obstacle0", note, LineIndex::LeftLine,
                     m_listWayPointsLeft);
    } else {
        ++m_stats.skipped;
    }
}

namespace {
// Raised before it is returned, so the first spawn gets 1 and 0 is never given out.
uint64_t NextSpawnSerial() { return ++engine::CurrentWorld().Get<LevelRandom>().spawnSerial; }
}  // namespace

Obstacle* GameManager::InitEnemyTap(const std::string& name, const NoteData& note, LineIndex lane,
                                    const std::vector<engine::Vector3>& path) {
    if (SkipTap(true)) return nullptr;
    return InitEnemyDoubleTap(name, note, lane, path);
}

// A double-tap half is made as a tap is, without the rule for the tap after a hold.
Obstacle* GameManager::InitEnemyDoubleTap(const std::string& name, const NoteData& note, LineIndex lane,
                                          const std::vector<engine::Vector3>& path) {
    if (SkipTap(false)) return nullptr;
    engine::GameObject* go = m_pool ? m_pool->GetFreeObject(name) : nullptr;
    if (!go) {
        ++m_stats.skipped;
        return nullptr;
    }
    // Placed while still inactive, so a pooled object does not show up where it was last used.
    if (!path.empty()) go->transform()->SetPosition(path.front());
    go->SetActive(true);
    Obstacle* o = go->GetComponent<Obstacle>();
    if (!o) return nullptr;
    LaneList(lane).push_back(o);
    o->SetNoteData(note);
    o->SetLine(lane);
    o->m_spawnSerial = NextSpawnSerial();
    o->m_onLevelClock = true;
    // The note's time, not the clock of this frame: a note for 5.000 spawned at 5.012 is still
    // timed from 5.000. It is set before MovePathFollow, which starts the movement.
    o->m_spawnClock = note.timeAppear;
    o->MovePathFollow(path);
    m_lastObstacleType = ObstacleType::Tap;
    return o;
}

void GameManager::InitEnemyHold(const std::string& name, const NoteData& note, LineIndex lane) {
    engine::GameObject* go = m_pool ? m_pool->GetFreeObject(name) : nullptr;
    if (!go) {
        ++m_stats.skipped;
        return;
    }
    // Taps are kept out for the hold's length and a tenth of a second more: a hold at 10 s lasting
    // 1.5 s blocks until 11.6.
    m_countTimeHold = note.duration + 0.1f;
    m_holdBlockUntil = note.timeAppear + m_countTimeHold;
    const engine::Vector3 hit = GetPosHit(lane);
    const float L = PathLength();
    // A straight drop onto the hit point, not the lane's own waypoints. With the hit point at y -3
    // and a path length of 10 it runs from 5 down to -3.
    const std::vector<engine::Vector3> path{{hit.x, hit.y + L - 2.f, 0}, {hit.x, hit.y, 0}};
    go->transform()->SetPosition(path.front());
    // Sizing reads the body's renderer, which measures only on an active object.
    go->SetActive(true);
    Obstacle* o = go->GetComponent<Obstacle>();
    if (!o) return;
    o->SetLine(lane);
    // One template serves both lanes: its skin gives it the lane's shape.
    o->ChangeSkin(lane == LineIndex::RightLine ? "right" : "left");
    LaneList(lane).push_back(o);
    o->SetNoteData(note);
    o->m_spawnSerial = NextSpawnSerial();
    o->SetupSizeForRear();
    o->m_onLevelClock = true;
    o->m_spawnClock = note.timeAppear;
    o->MovePathFollow(path);
    m_lastObstacleType = ObstacleType::Hold;
    // Keeps the level open from the moment the hold appears, whether or not it is ever pressed.
    m_isDoneHold = false;
}

// The drawn kind is a wish. Score is granted while fewer than three were counted and turns into a
// gem afterwards; a gem turns into score once three gems were counted. The counter goes up before
// the prefab is looked up, so a failed creation counts too.
void GameManager::SpawnObstacleBonus(engine::GameObject*& object, bool isScore, LineIndex lane) {
    const char* name;
    if ((isScore && _countSpawnBonusScore <= 2) || (!isScore && _countSpawnBonusGem > 2)) {
        name = "EnemyBonusScore";
        ++_countSpawnBonusScore;
    } else {
        name = "EnemyBonusGem";
        ++_countSpawnBonusGem;
    }
    // Stays null when the prefab is missing or cannot be created; the caller then counts the note
    // as skipped.
    object = nullptr;
    engine::Prefab prefab = engine::PrefabRegistry::Get(name);
    if (!prefab) return;
    object = engine::Instantiate(prefab);
    if (!object) return;
    const auto& path = lane == LineIndex::LeftLine ? m_listWayPointsLeft : m_listWayPointsRight;
    if (!path.empty()) object->transform()->SetPosition(path.front());
}

void GameManager::InitEnemyBonus(Obstacle* obstacle, const NoteData& note, LineIndex lane,
                                 const std::vector<engine::Vector3>& path) {
    // The caller has already put the same question to SkipTap and got false, which changes
    // nothing, so the answer here is the same and the ceiling is not lowered twice.
    if (!obstacle || SkipTap(true)) return;
    LaneList(lane).push_back(obstacle);
    obstacle->SetNoteData(note);
    obstacle->SetLine(lane);
    obstacle->m_spawnSerial = NextSpawnSerial();
    obstacle->m_onLevelClock = true;
    obstacle->m_spawnClock = note.timeAppear;
    obstacle->MovePathFollow(path);
    m_lastObstacleType = ObstacleType::Tap;
}

void GameManager::CheckChangeBackground() {
    BackgroundManager* bg = m_background.Get();
    if (!bg || bg->m_listPercentChangeBg.empty()) return;
    // The entry is a percentage of notes still to spawn: 75 with 200 notes gives 150, so the
    // change comes when 149 are left. The entry is then erased, which makes it work once.
    const float threshold = bg->m_listPercentChangeBg.front() * static_cast<float>(m_maxNode) / 100.f;
    if (static_cast<float>(NotesLeft()) < threshold) {
        bg->m_listPercentChangeBg.erase(bg->m_listPercentChangeBg.begin());
        bg->ChangeColorBackground();
    }
}

// Rebuilds both lanes from the right path: (3, 5) stays so on the right and becomes (-3, 5) on the
// left, with z set to 0. Clearing first lets it be called again.
void GameManager::GetListWayPointPath() {
    m_listWayPointsRight.clear();
    m_listWayPointsLeft.clear();
    if (LanePath* path = m_listPathRight.Get())
        for (engine::Vector3 p : path->m_waypoints) {
            m_listWayPointsRight.push_back({p.x, p.y, 0});
            m_listWayPointsLeft.push_back({-p.x, p.y, 0});
        }
    HitPoint* right = m_lineHitManager ? m_lineHitManager->m_pointRight.Get() : nullptr;
    if (auto* mask = m_transSpriteMask.Get(); mask && right)
        mask->SetPosition({0, right->transform()->position().y, 0});
}

// Moves each hit point sideways onto the end of its lane and keeps its height. It needs the lists
// from GetListWayPointPath; a lane without points is left alone.
void GameManager::AlignHitPoint() {
    LineHitManager* lines = m_lineHitManager.Get();
    if (!lines) return;
    for (auto [point, path] : {std::pair{lines->m_pointLeft.Get(), &m_listWayPointsLeft},
                               std::pair{lines->m_pointRight.Get(), &m_listWayPointsRight}}) {
        if (!point || path->empty()) continue;
        const engine::Vector3 p = point->transform()->position();
        point->transform()->SetPosition({path->back().x, p.y, 0});
    }
}

// ---------------------------------------------------------------------------------------
// Input and judgement

engine::Vector3 GameManager::GetPosHit(LineIndex lane) const {
    // Gives the origin when the lane has no hit point, so callers need no null test.
    LineHitManager* lines = m_lineHitManager.Get();
    HitPoint* point = lines ? lines->Point(lane) : nullptr;
    return point ? point->transform()->position() : engine::Vector3{};
}

float GameManager::CheckTimeHoldSuccess(LineIndex lane) const {
    const float d = lane == LineIndex::RightLine ? m_timeDurRightHold : m_timeDurLeftHold;
    // At 100 percent this is the hold's full length; a lane other than right reads the left one's.
    return d * GameConfig::HOLD_PERCENT_SUCCESS / 100.f;
}

float GameManager::CheckTimeHoldRequest(LineIndex lane) const {
    const float d = lane == LineIndex::RightLine ? m_timeDurRightHold : m_timeDurLeftHold;
    // Nine tenths of the hold: 1.8 s of a 2 s note.
    return d * 90.f / 100.f;
}

// Exactly the full length is not yet over, and an Invalid lane never is.
bool GameManager::OverHold(float seconds, LineIndex lane) const {
    if (lane == LineIndex::LeftLine) return seconds > m_timeDurLeftHold;
    if (lane == LineIndex::RightLine) return seconds > m_timeDurRightHold;
    return false;
}

// The order matters: CheckHit accepts just the obstacles of m_lineCurrent and reads the hit type
// from the player's animation, so lane and attack are set first. A new press also ends a hold
// running in this lane.
void GameManager::CheckLeft() {
    if (!IsCanTouch()) return;
    if (auto* fx = m_fxIdleMusicStart.Get()) fx->Stop();
    m_isLeftHold = false;
    m_lineCurrent = LineIndex::LeftLine;
    if (PlayerController* player = m_player.Get()) player->AttackLeft(PlayerAnimState::AttackLeft);
    if (LineHitManager* lines = m_lineHitManager.Get()) CheckHit(lines->m_pointLeft.Get(), m_listObstacleLeft);
}

// The right lane's twin of CheckLeft; a change to one belongs in the other as well.
void GameManager::CheckRight() {
    if (!IsCanTouch()) return;
    if (auto* fx = m_fxIdleMusicStart.Get()) fx->Stop();
    m_isRightHold = false;
    m_lineCurrent = LineIndex::RightLine;
    if (PlayerController* player = m_player.Get()) player->AttackRight(PlayerAnimState::AttackRight);
    if (LineHitManager* lines = m_lineHitManager.Get()) CheckHit(lines->m_pointRight.Get(), m_listObstacleRight);
}

// Judges a press against the lane's obstacles. One must belong to the pressed lane and be nearer
// than the cool distance; the boxes are then tried from perfect to OK, and the first that holds
// the obstacle decides rating, base score and text. The obstacle is then told of the hit and
// leaves the lane.
void GameManager::CheckHit(HitPoint* hitPoint, std::vector<engine::Ref<Obstacle>>& list) {
    if (!hitPoint) return;
    LineHitManager* lines = m_lineHitManager.Get();
    const engine::Vector3 hitPos = hitPoint->transform()->position();
    const engine::Vector3 center =
        lines && lines->centerEffect ? lines->centerEffect->transform()->position() : engine::Vector3{};
    for (size_t i = 0; i < list.size(); ++i) {
        Obstacle* o = list[i].Get();
        if (!o) break;
        const engine::Vector3 pos = o->transform()->position();
        const float d = engine::Vector2::Distance(hitPos, pos);
        if (o->Line() != m_lineCurrent || !(d < hitPoint->GetDistanceCool())) continue;
        int32_t base = 0;
        engine::GameObject* text = nullptr;
        if (hitPoint->IsOverlapRangePrefect(pos)) {
            // Raised before CalculatorAddUnit, which reads it: the first perfect in a row adds 10
            // power, and from the second on it is 12.
            ++m_perfectIndex;
            CalculatorAddUnit(true);
            if (engine::Transform* at = lines ? lines->GetEffectPerfect(o->Line()) : nullptr)
                if (auto prefab = engine::PrefabRegistry::Get("PerfectEfffect"))
                    if (engine::GameObject* burst = engine::Instantiate(prefab)) {
                        burst->transform()->SetPosition(at->position());
                        if (auto* fx = burst->GetComponent<PerfectEfffect>()) fx->OnPlay(m_perfectIndex);
                    }
            text = m_pool ? m_pool->GetFreeObject("PerfectText") : nullptr;
            o->m_hitRate = HitRate::Perfect;
            if (TextEffectManager* texts = TextEffectManager::Instance())
                if (TextEffectXPerfect* streak = texts->GetTextPerfect()) {
                    // Counters of hits close together (both halves of a pair) would land on one
                    // spot and read as one garbled number: the newest stands alone.
                    for (auto& ref : texts->m_listTextPerfect)
                        if (TextEffectXPerfect* other = ref.Get(); other && other != streak)
                            other->gameObject()->SetActive(false);
                    streak->transform()->SetPosition(center - engine::Vector3{0, 2.3f, 0});
                    streak->gameObject()->SetActive(true);
                }
            base = GameConfig::SCORE_PERFECT;
            ++m_stats.perfect;
        } else if (hitPoint->IsOverlapRangeGood(pos)) {
            m_perfectIndex = 0;
            CalculatorAddUnit(false);
            text = m_pool ? m_pool->GetFreeObject("GreatText") : nullptr;
            o->m_hitRate = HitRate::Great;
            base = GameConfig::SCORE_GREAT;
            ++m_stats.great;
        } else if (hitPoint->IsOverLapRangeOK(pos)) {
            m_perfectIndex = 0;
            CalculatorAddUnit(false);
            text = m_pool ? m_pool->GetFreeObject("CoolText") : nullptr;
            o->m_hitRate = HitRate::Cool;
            base = GameConfig::SCORE_COOL;
            ++m_stats.cool;
        }
        // The streak is added on top of the base: three perfects in a row give 3 + 1, 3 + 2 and 3
        // + 3, 15 in all. A great or cool has just set the streak to 0 and gives 2 or 1.
        m_score += base + m_perfectIndex;
        m_stats.maxStreak = std::max(m_stats.maxStreak, m_perfectIndex);
        // Turns the distance into time, for rated hits alone. At 4 units per second, a hit 0.2
        // above the point is stored as -50 ms. A speed of 0 would divide by zero, so nothing is
        // stored then.
        if (base > 0)
            if (const float speed = GetDistancePerSecond(); speed > 0)
                // Still above the hit point is early.
                m_stats.hitOffsetsMs.push_back((hitPos.y - pos.y) / speed * 1000.f);
        if (text) {
            // The same for the judgement words: the newest replaces the ones still rising.
            if (engine::Scene* scene = text->scene())
                for (TextEffectAnim* word : scene->FindObjectsOfType<TextEffectAnim>())
                    if (word->gameObject() != text) word->gameObject()->SetActive(false);
            text->transform()->SetPosition(center - engine::Vector3{0, 1.5f, 0});
            text->SetActive(true);
        }
        PlayerController* player = m_player.Get();
        // Rating and hit type are both stored before Hit(), so they are in place when the obstacle
        // reacts.
        o->m_hitType =
            player && player->m_playerSkelHandle ? player->m_playerSkelHandle->GetHitTypeByState() : HitByType::Invalid;
        o->Hit();
        if (m_pool)
            if (engine::GameObject* impact =
                    m_pool->GetFreeObject(o->Line() == LineIndex::RightLine ? "ImpactAttackRight" : "ImpactAttackLeft"))
                if (auto* handle = impact->GetComponent<ParticleEffectHandle>()) {
                    impact->transform()->SetPosition(hitPos);
                    impact->SetActive(true);
                    handle->Play();
                }
        CheckNodeHit(o);
        // Looked up by identity, since Hit() ran in between and the index may no longer name this
        // obstacle.
        auto it = std::find_if(list.begin(), list.end(), [o](const engine::Ref<Obstacle>& r) { return r == o; });
        if (it != list.end()) list.erase(it);
    }
}

// Records what the press began: a tap clears the lane's hold flag, a hold sets it and hands its
// length to CountTimeHold. Other kinds change nothing.
void GameManager::CheckNodeHit(Obstacle* obstacle) {
    const bool right = obstacle->Line() == LineIndex::RightLine;
    if (obstacle->IsTapNode()) {
        (right ? m_isRightHold : m_isLeftHold) = false;
    } else if (obstacle->IsHoldNode()) {
        (right ? m_isRightHold : m_isLeftHold) = true;
        (right ? m_timeDurRightHold : m_timeDurLeftHold) = obstacle->NoteData().duration;
    }
}

// Runs the timer of each held lane by frame time and ends the hold once it is past the note's
// length. A hold with length 0 is not timed here.
void GameManager::CountTimeHold() {
    const float dt = engine::Time::deltaTime();
    if (m_isLeftHold && m_timeDurLeftHold != 0) {
        m_countTimeLeftHold += dt;
        if (m_countTimeLeftHold > m_timeDurLeftHold) {
            m_countTimeLeftHold = 0;
            m_isLeftHold = false;
        }
    }
    if (m_isRightHold && m_timeDurRightHold != 0) {
        m_countTimeRightHold += dt;
        if (m_countTimeRightHold > m_timeDurRightHold) {
            m_countTimeRightHold = 0;
            m_isRightHold = false;
        }
    }
    // Derived from the level clock instead of counted down, so it follows the song: a block until
    // 11.6 at clock 11.0 leaves 0.6 s. Once past, it stays at 0.
    m_countTimeHold = std::max(0.f, m_holdBlockUntil - m_countTimeMusic);
    m_canInitTap = m_countTimeHold <= 0;
}

// Turns two presses into one double attack. Both flags are cleared at once, or the next frame
// would see the same pair again. Notes are not judged here; each press did that itself.
void GameManager::ProgressInput() {
    UIHub* hub = m_uiHub.Get();
    if (!hub || !hub->CheckDoubleTap()) return;
    hub->m_inputLeft->m_isPressDoubleTap = false;
    hub->m_inputRight->m_isPressDoubleTap = false;
    ++m_stats.doubleTaps;
    if (PlayerController* player = m_player.Get()) player->AttackDouble();
}

// ---------------------------------------------------------------------------------------
// Score and power

void GameManager::CalculatorAddUnit(bool isPerfect) {
    // Has to run after m_perfectIndex was updated for this hit, as a streak above 1 earns the
    // larger amount.
    if (!isPerfect)
        EventHanlder::OnUnitAdd(GameConfig::PowerHitNormal);
    else
        EventHanlder::OnUnitAdd(m_perfectIndex > 1 ? GameConfig::PowerHitPerfect2x : GameConfig::PowerHitPerfect);
}

// Plays the power attack and looks at the result 1.5 s later.
void GameManager::KillObstacle() {
    if (auto prefab = engine::PrefabRegistry::Get("PowerBullet"))
        if (engine::GameObject* bullet = engine::Instantiate(prefab))
            bullet->transform()->SetPosition({2.691667f, -6.329166f, 0});
    PlayerController* player = m_player.Get();
    if (auto prefab = engine::PrefabRegistry::Get("FxPowerAttack"))
        if (engine::GameObject* fx = engine::Instantiate(prefab))
            fx->transform()->SetPosition((player ? player->transform()->position() : engine::Vector3{}) +
                                         engine::Vector3{0, 1.5f, 0});
    if (player) player->PlayAnimPower();
    GameObjectHelper::DelayCall(gameObject(), 1.5f, [ref = engine::Ref<GameManager>(this)] {
        GameManager* gm = ref.Get();
        if (!gm) return;
        // A hold still marked as open would otherwise keep the level from completing after the
        // attack.
        gm->m_isDoneHold = true;
        // Obstacles the attack did not reach keep the level open; the spawn step then
        // completes it when the lanes are empty.
        if (gm->NotesLeft() == 0 && gm->m_listObstacleLeft.empty() && gm->m_listObstacleRight.empty())
            gm->LevelComplete();
    });
}

// Splits the ceiling into thirds: with 270, a score of 89 gives no star, 90 one, 180 two and 270
// three.
int32_t GameManager::StarsFor(int32_t score, int32_t maxScorePerfect) {
    // Rounds down, so a ceiling of 272 asks for the same 270. Below 3 the third is 0 and a score
    // of 0 already earns three stars, one reason Start turns an empty chart away.
    const int32_t a = maxScorePerfect / 3;
    if (score < 0) return 0;
    if (score < a) return 0;
    if (score < 2 * a) return 1;
    if (score < 3 * a) return 2;
    return 3;
}

// Settles the run into the player's data. m_star is set before UpdateReward, which reads the
// member and not its arguments. The event is logged with the stars the score earned, even for a
// lost run, whose stored stars are 0.
void GameManager::UpdateData() {
    const int32_t b = StarsFor(m_score, m_maxScorePerfect);
    std::string suffix("_");
    suffix.append(std::to_string(b)).append("_star_song");
    LogSongEvent(suffix);
    m_star = isLose ? 0 : b;
    auto& user = UserDataHelper::UserData();
    // The whole settlement is one save: a crash part way must not keep half of it.
    UserData::SaveScope settlement(user);
    UpdateReward(m_level, m_star);
    SongInfoPtr entry = user.GetSongInfo(m_level);
    // A song played for the first time has no record yet; it gets one, unlocked, under the name
    // found by SongName.
    if (!entry) {
        entry = std::make_shared<SongInfo>();
        entry->Id = m_level;
        entry->name = SongName();
        entry->state = SongState::Unlock;
    }
    entry->AddData(entry->Id, entry->name, m_score, m_star, entry->state, entry->isFavorites);
    // A lost run judged only what it reached: its accuracy does not stand for the song.
    if (!isLose) entry->KeepAccuracy(m_stats.Accuracy());
    user.AddOrUpdateSong(entry);
    // Points the chosen song at the stored record, so later readers see the new result.
    GameDataManager::SongInfoCurrent() = user.GetSongInfo(m_level);
}

// Pays by m_level and m_star. Without a songs factory the reward is a default one. The scope puts
// gems and experience into one save.
void GameManager::UpdateReward(int32_t /*level*/, int32_t /*stars*/) {
    SongsFactory* songs = SongsFactory::Instance();
    m_songReward = songs ? songs->GetSongReward(m_level, m_star) : SongReward{};
    auto& user = UserDataHelper::UserData();
    UserData::SaveScope reward(user);
    user.SetGem(StoredNumber::AddSaturated(user.Gem(), m_songReward.Gem()));
    user.SetExp(StoredNumber::AddSaturated(user.Exp(), m_songReward.Exp()));
}

// Null when the hub, its tutorial object or the component is absent, so callers test the result.
TutorialIngame* GameManager::Tutorial() const {
    UIHub* hub = m_uiHub.Get();
    engine::GameObject* go = hub ? hub->m_tutorialIngame.Get() : nullptr;
    return go ? go->GetComponent<TutorialIngame>() : nullptr;
}

// The tutorial's object is activated before a hint is asked of it. For taps and holds any index
// but 0 is passed on as true; the other hints ignore it.
void GameManager::ShowTutorial(TutorialType type, int32_t index) {
    TutorialIngame* tutorial = Tutorial();
    if (!tutorial) return;
    tutorial->gameObject()->SetActive(true);
    switch (type) {
        case TutorialType::Tap: tutorial->ShowTutTap(index != 0); break;
        case TutorialType::DoubleTap: tutorial->ShowTutDoubleTap(); break;
        case TutorialType::Hold: tutorial->ShowTutHold(index != 0); break;
        case TutorialType::Power: tutorial->ShowPowerTap(); break;
        default: break;
    }
}
