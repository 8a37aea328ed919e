#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "gameplay/AutoPlayer.h"

namespace engine {
class App;
class Scene;
}  // namespace engine
class GameManager;

// One level played in an App: loads "Game", adds the built-in player when asked, and runs
// frames until the level ends. The game's modes, the tools and the benchmarks all play
// through it. The song (GameDataManager's current entry, audio and content) is set first.
class LevelRun {
public:
    struct Options {
        bool autoplay = true;
        AutoPlayer::Mode mode = AutoPlayer::Mode::Perfect;
        AutoPlayer::Offers offers = AutoPlayer::Offers::None;
        // The level's random draws; the built-in player's runs default to 1 so they repeat.
        std::optional<uint32_t> seed;
        // The scene's builder; GameScene's from scene data when empty.
        std::function<void(engine::Scene&)> build;
        // "Game" is already open (the game's flow opened it through the loading screen):
        // Load plays that one instead of building it again.
        bool useOpenScene = false;
        // The built-in player's run ends the app with the level; a script that plays on
        // through the result popup keeps it running.
        bool quitAtEnd = true;
    };

    LevelRun(engine::App& app, Options options);
    // Unhooks the end-of-level popups; the scene stays loaded.
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    // Builds the scene and adds the built-in player. False, with the reason, when the
    // scene cannot be built.
    bool Load(std::string* error);
    // Frames of `dt` until the level ends, `maxFrames` pass (-1: FrameLimit) or the app
    // quits; `nextDt`, when given, paces each frame after the first instead. Returns the
    // frames run.
    int64_t Run(int64_t maxFrames, float dt, const std::function<float()>& nextDt = {});

    // "complete" or "gameover" once the level has ended, "loadfail" when its content had
    // nothing to play; empty before.
    const std::string& result() const { return m_result; }
    // Frames from the load to the end of the level (or to now).
    int64_t frames() const;
    // The one-line JSON report of the ended level.
    const std::string& report() const { return m_report; }

    // A level ends a few seconds after its song at the latest; past this many frames a
    // run is broken, not long.
    static int64_t FrameLimit(float dt);
    // The one-line JSON report of a finished level.
    static std::string ResultJson(const GameManager& gm, const std::string& result, int64_t frames,
                                  int32_t adsWatched = 0);

private:
    void Ended(GameManager& gm, const char* result);

    engine::App& m_app;
    Options m_options;
    std::string m_result, m_report;
    int64_t m_startFrame = 0, m_endFrame = -1;
    engine::Ref<AutoPlayer> m_player;
};
