#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {
class App;
class Platform;
}  // namespace engine

// A list of timed inputs for tests and demos, one a line:
//   at 2.5 tap 540 1700      a finger touches and lifts (x, y in the 1080 x 1920 layout, y up)
//   at 3 press left          a finger goes down on the left (or right) half and stays
//   at 4 release left        ... and lifts
//   at 5 key Escape          a key goes down and up (names as the engine's KeyCode: F, Space, Left ...)
//   at 6 shot out.png        the frame as a PNG
//   at 9 quit                the run ends
// '#' starts a comment; blank lines are skipped; times never go back.
struct InputScript {
    enum class Kind { Tap, Press, Release, Key, Shot, Quit };
    struct Command {
        int line = 0;
        double atSec = 0;
        Kind kind = Kind::Tap;
        engine::Vector2 position;  // layout units (Tap; Press / Release at their half)
        bool right = false;        // Press / Release
        engine::KeyCode key = engine::KeyCode::None;
        std::string file;  // Shot
    };
    std::vector<Command> commands;

    bool HasShots() const;

    // Nullopt and "line N: why" in `error` for the first bad line.
    static std::optional<InputScript> Parse(std::string_view text, std::string* error);
    static std::optional<InputScript> Load(const std::string& path, std::string* error);

    static constexpr float kLayoutWidth = 1080.f, kLayoutHeight = 1920.f;
};

// Plays a script against a running app: every frame, the commands that are due on the
// game's clock (the frame times handed to App::Frame) go to the platform as device input,
// shots are taken after the frame is drawn, and `quit` ends the run.
struct ScriptRun {
    float frameSec = 1.f / 60.f;
    // Real time: each frame's time comes from here (a window's pacing); else frameSec.
    std::function<float()> pace;
    // Writes the last frame; null when the platform draws nothing.
    std::function<bool(const std::string& path, std::string* error)> saveShot;
    // Headless runs end a frame after the last command; a window stays until closed.
    bool endAfterLast = true;
    int64_t maxFrames = -1;
};

// Returns the exit code: 0, or 1 after a shot that could not be written.
int PlayInputScript(const InputScript& script, engine::App& app, engine::Platform& platform, const ScriptRun& run,
                    std::ostream& err);
