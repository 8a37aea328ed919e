#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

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
