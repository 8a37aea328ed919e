#include "app/LevelRun.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/scenes/GameScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "gameplay/GameManager.h"
#include "progress/GameDataManager.h"

LevelRun::LevelRun(engine::App& app, Options options) : m_app(app), m_options(std::move(options)) {}

LevelRun::~LevelRun() {
    GameManager::s_openResultPopup() = nullptr;
    GameManager::s_openRevivePopup() = nullptr;
    GameManager::s_openLoadingFailed() = nullptr;
}

bool LevelRun::Load(std::string* error) {
    if (m_options.build)
        engine::SceneManager::RegisterScene("Game", m_options.build);
    else if (!engine::SceneManager::HasScene("Game"))
        GameScene::Register();
    const std::optional<uint32_t> seed = m_options.autoplay ? m_options.seed.value_or(1) : m_options.seed;
    if (seed) GameManager::SetSeed(*seed);
    // The built-in player's run ends with the level; a player's restarts it, as the result
    // popup's replay would, until the result and revive popups exist.
    GameManager::s_openResultPopup() = [this](GameManager& gm) {
        gm.UpdateData();
        Ended(gm, "complete");
    };
    // The revive popup would start its countdown here; with no popup to revive from, the
    // countdown counts as run out.
    GameManager::s_openRevivePopup() = [this](GameManager& gm) {
        gm.isLose = true;
        gm.UpdateData();
        Ended(gm, "gameover");
    };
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
    if (m_options.autoplay) {
        auto* player = engine::SceneManager::CreateGameObject("AutoPlayer")->AddComponent<AutoPlayer>();
        player->mode = m_options.mode;
        player->SetSeed(*seed);
    }
    return true;
}

void LevelRun::Ended(GameManager& gm, const char* result) {
    const int64_t frames = engine::Time::frameCount() - m_startFrame;
    if (!m_options.autoplay) {
        engine::Log::Info("level result: " + ResultJson(gm, result, frames));
        m_startFrame = engine::Time::frameCount();
        gm.RestartGame();
        return;
    }
    m_result = result;
    m_endFrame = engine::Time::frameCount();
    m_report = ResultJson(gm, result, frames);
    m_app.Quit();
}

int64_t LevelRun::Run(int64_t maxFrames, float dt, const std::function<float()>& nextDt) {
    if (maxFrames < 0) maxFrames = FrameLimit(dt);
    int64_t n = 0;
    while (n < maxFrames && m_result.empty() && !m_app.quitRequested()) {
        m_app.Frame(dt);
        ++n;
        if (nextDt) dt = nextDt();
    }
    return n;
}

int64_t LevelRun::frames() const { return (m_endFrame >= 0 ? m_endFrame : engine::Time::frameCount()) - m_startFrame; }

int64_t LevelRun::FrameLimit(float dt) {
    const float songSec = GameDataManager::Audio() ? GameDataManager::Audio()->length() : 0.f;
    return static_cast<int64_t>((songSec + 60.f) / dt);
}

std::string LevelRun::ResultJson(const GameManager& gm, const std::string& result, int64_t frames) {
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
    j["livesLeft"] = gm._lifePlayer;
    j["result"] = result;
    j["frames"] = frames;
    j["levelSeconds"] = std::round(gm.m_countTimeMusic * 1000.0) / 1000.0;
    return j.dump();
}
