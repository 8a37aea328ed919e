#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "gameplay/AutoPlayer.h"

namespace engine {
class App;
}
class GameManager;

// What the command line does with songs until the loading screen and the menus exist:
// lists the catalog, makes a catalog song the session's current song (audio and content
// bytes from the assets), and plays a level headless with the built-in player.
namespace GameLaunch {

// The catalog's song names, one a line, in catalog order. Returns the exit code.
int ListSongs(std::ostream& out, std::ostream& err);

// Sets GameDataManager's current song entry, audio clip and content bytes for the catalog
// song named `name`. False, with the reason in `error`, when the song is unknown or its
// files cannot be read.
bool PrepareSong(const std::string& name, std::string* error);

struct AutoplayOptions {
    AutoPlayer::Mode mode = AutoPlayer::Mode::Perfect;
    uint32_t seed = 1;
    float frameSec = 1.f / 60.f;
};

// Loads "Game" (PrepareSong first), plays it with the built-in player until the level
// ends, and prints one JSON line with the result. Returns the exit code.
int RunAutoplay(engine::App& app, const AutoplayOptions& options, std::ostream& out, std::ostream& err);

// Until the result and revive popups exist: what opening them means in a normal run (the
// level restarts, as the result popup's replay would).
void InstallInteractivePopups();

// The song the game opens when none is named: the tutorial song, which is built in.
inline constexpr const char* kDefaultSong = "Ember";

// When the arguments hold --list-songs or --song NAME: does it and returns the exit code.
//   --list-songs                       the catalog's song names
//   --song NAME [--headless]           plays the song (a window unless --headless)
//     --autoplay[=miss|=sloppy]        with the built-in player; prints one JSON line
//     --seed N                         random draws of the level and of sloppy presses
//     --screenshot FILE [--frames N]   the level after N frames (240) as a PNG
//   --assets-dir DIR, --data-dir DIR   the folders (as for every command)
std::optional<int> RunIfAsked(int argc, char** argv, std::ostream& out, std::ostream& err);

// The one-line JSON report of a finished level.
std::string ResultJson(const GameManager& gm, const std::string& result, int64_t frames);

}  // namespace GameLaunch
