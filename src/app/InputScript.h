#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

// A list of timed inputs for tests and demos, one a line:
//   start menu               the run starts at the game's own start-up and menu, not the level
//   at 2.5 tap 540 1700      a finger touches and lifts (x, y in the 1080 x 1920 layout, y up)
//   at 2.5 tap song Ember play     ... on a song card's play (preview, favourite) button
//   at 2.5 tap button ButtonHome   ... on the topmost shown object of that name
//   at 3 drag 540 900 540 1500 0.5 a finger goes down, moves there over 0.5 s and lifts
//   at 3 press left          a finger goes down on the left (or right) half and stays
//   at 4 release left        ... and lifts
//   at 5 key Escape          a key goes down and up (names as the engine's KeyCode: F, Space, Left ...)
//   at 5.5 text help quality  typed text (words joined by one space), for the developer console
//   at 6 shot out.png        the frame as a PNG
//   at 6 stats               --frame-stats counts the frames from here on only
//   wait scene Game          the script waits until that scene is open (or `wait shown NAME`
//                            until an object of that name is shown); later times count from then
//   at 9 quit                the run ends
// '#' starts a comment; blank lines are skipped; times never go back.
struct InputScript {
    enum class Kind {
        Tap,
        TapSong,
        TapButton,
        Drag,
        Press,
        Release,
        Key,
        Text,
        Shot,
        Stats,
        WaitScene,
        WaitShown,
        Quit
    };
    struct Command {
        int line = 0;
        double atSec = 0;  // from the start of the run or the last wait
        Kind kind = Kind::Tap;
        engine::Vector2 position;  // layout units (Tap, Drag's start; Press / Release at their half)
        engine::Vector2 to;        // Drag's end
        double durationSec = 0;    // Drag
        bool right = false;        // Press / Release
        engine::KeyCode key = engine::KeyCode::None;
        std::string file;  // Shot
        std::string name;  // TapSong's song, TapButton's and WaitShown's object, WaitScene's scene
        std::string part;  // TapSong: "play", "preview" or "favourite"
        std::string text;  // Text
    };
    std::vector<Command> commands;
    bool startAtMenu = false;

    bool HasShots() const;

    // Nullopt and "line N: why" in `error` for the first bad line.
    static std::optional<InputScript> Parse(std::string_view text, std::string* error);
    static std::optional<InputScript> Load(const std::string& path, std::string* error);

    static constexpr float kLayoutWidth = 1080.f, kLayoutHeight = 1920.f;
};
