#include "app/LevelRun.h"

#include <chrono>
#include <cmath>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/scenes/GameScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "gameplay/GameManager.h"
#include "ui/popups/CompletePopup.h"
#include "progress/GameDataManager.h"
#include "services/AdPresenter.h"

namespace {
// Longer than any ad a server may send; past it the ad's frames count again.
constexpr float kAdLimitSec = 120.f;
}  // namespace

LevelRun::LevelRun(engine::App& app, Options options) : m_app(app), m_options(std::move(options)) {}

namespace {
// Tells the run, once a frame, when a result popup has opened: the level has ended as the
// player sees it (after any revive offer has run out).
class LevelEndWatch : public engine::Component {
public:
    std::function<void(GameManager&, CompletePopup&)> onResult;
    // The built-in player taking the result's video offer holds the report until it ends.
    std::function<bool()> hold;

    void LateUpdate() override {
        CompletePopup* popup = engine::SceneManager::FindObjectOfType<CompletePopup>();
        if (!popup || popup == m_seen.Get()) return;
        if (hold && hold()) return;
        m_seen = popup;
        if (GameManager* gm = GameManager::Instance(); gm && onResult) onResult(*gm, *popup);
    }

private:
    engine::Ref<CompletePopup> m_seen;
};
}  // namespace

LevelRun::~LevelRun() { GameManager::s_openLoadingFailed() = nullptr; }

bool LevelRun::Load(std::string* error) {
    if (m_options.build)
        engine::SceneManager::RegisterScene("Game", m_options.build);
    else if (!engine::SceneManager::HasScene("Game"))
        GameScene::Register();
    const std::optional<uint32_t> seed = m_options.autoplay ? m_options.seed.value_or(1) : m_options.seed;
    if (seed) GameManager::SetSeed(*seed);
    // Nothing to play: the run leaves the level, whoever plays it.
    GameManager::s_openLoadingFailed() = [this](GameManager& gm) {
        m_result = "loadfail";
        m_endFrame = engine::Time::frameCount();
        m_report = ResultJson(gm, m_result, m_endFrame - m_startFrame);
        m_app.Quit();
    };
    if (m_options.useOpenScene) {
        if (engine::SceneManager::ActiveSceneName() != "Game") {
            if (error) *error = "the Game scene is not open";
            return false;
        }
    } else if (!engine::SceneManager::LoadSceneNow("Game")) {
        if (error) *error = "the Game scene cannot be built";
        return false;
    }
    m_startFrame = engine::Time::frameCount();
    auto* watch = engine::SceneManager::CreateGameObject("LevelEndWatch")->AddComponent<LevelEndWatch>();
    watch->onResult = [this](GameManager& gm, CompletePopup&) { Ended(gm, gm.isLose ? "gameover" : "complete"); };
    if (m_options.autoplay) {
        auto* player = engine::SceneManager::CreateGameObject("AutoPlayer")->AddComponent<AutoPlayer>();
        player->mode = m_options.mode;
        player->offers = m_options.offers;
        m_player = player;
        watch->hold = [player = engine::Ref<AutoPlayer>(player)] {
            const AutoPlayer* p = player.Get();
            return p && p->AwaitingAd();
        };
        player->SetSeed(*seed);
    }
    return true;
}

void LevelRun::Ended(GameManager& gm, const char* result) {
    const int64_t frames = engine::Time::frameCount() - m_startFrame;
    if (!m_options.autoplay) {
        // The player goes on from the popup (replay, home, the next song).
        engine::Log::Info("level result: " + ResultJson(gm, result, frames));
        m_startFrame = engine::Time::frameCount();
        return;
    }
    m_result = result;
    m_endFrame = engine::Time::frameCount();
    const AutoPlayer* player = m_player.Get();
    m_report = ResultJson(gm, result, frames, player ? player->adsWatched() : 0);
    if (m_options.quitAtEnd) m_app.Quit();
}

int64_t LevelRun::Run(int64_t maxFrames, float dt, const std::function<float()>& nextDt) {
    if (maxFrames < 0) maxFrames = FrameLimit(dt);
    int64_t n = 0;
    std::chrono::steady_clock::time_point adSince{};
    while (n < maxFrames && m_result.empty() && !m_app.quitRequested()) {
        m_app.Frame(dt);
        ++n;
        if (nextDt) dt = nextDt();
        // An ad plays on the wall clock, however fast headless frames run: its frames keep a
        // player's pace and do not count against the level's bound (up to a limit of its own).
        if (!AdPresenter::IsShowing()) {
            adSince = {};
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (adSince == std::chrono::steady_clock::time_point{}) adSince = now;
        if (now - adSince > std::chrono::duration<float>(kAdLimitSec)) continue;
        --n;
        std::this_thread::sleep_for(std::chrono::duration<float>(dt));
    }
    return n;
}

int64_t LevelRun::frames() const { return (m_endFrame >= 0 ? m_endFrame : engine::Time::frameCount()) - m_startFrame; }

int64_t LevelRun::FrameLimit(float dt) {
    const float songSec = GameDataManager::Audio() ? GameDataManager::Audio()->length() : 0.f;
    return static_cast<int64_t>((songSec + 60.f) / dt);
}

std::string LevelRun::ResultJson(const GameManager& gm, const std::string& result, int64_t frames, int32_t adsWatched) {
    nlohmann::ordered_json j;
    j["song"] = GameDataManager::SongInfoCurrent() ? GameDataManager::SongInfoCurrent()->name : std::string();
    j["notes"] = gm.m_maxNode;
    j["skipped"] = gm.m_stats.skipped;
    j["bonus"] = gm.m_stats.bonus;
    j["score"] = gm.m_score;
    j["maxScorePerfect"] = gm.m_maxScorePerfect;
    j["stars"] = gm.m_star;
    j["perfect"] = gm.m_stats.perfect;
    j["great"] = gm.m_stats.great;
    j["cool"] = gm.m_stats.cool;
    j["missed"] = gm.m_stats.missed;
    j["revives"] = gm.m_stats.revives;
    j["adsWatched"] = adsWatched;
    const auto rounded = [](double v, double unit) { return std::round(v / unit) * unit; };
    j["accuracy"] = rounded(gm.m_stats.Accuracy(), 1e-4);
    j["maxStreak"] = gm.m_stats.maxStreak;
    j["meanOffsetMs"] = rounded(gm.m_stats.MeanOffsetMs(), 0.01);
    j["offsetSpreadMs"] = rounded(gm.m_stats.OffsetSpreadMs(), 0.01);
    j["livesLeft"] = gm._lifePlayer;
    j["result"] = result;
    j["frames"] = frames;
    j["levelSeconds"] = std::round(gm.m_countTimeMusic * 1000.0) / 1000.0;
    // What the player is looking at when the level is over.
    if (result != "loadfail") j["popup"] = "result";
    return j.dump();
}
