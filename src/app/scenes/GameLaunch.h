#pragma once

#include <iosfwd>
#include <string>

struct CommandLineOptions;
namespace engine {
class App;
}

// What the command line does with the game: lists the catalog, and runs the game's own
// flow (service scene, loading screen, menu or tutorial) in a window, headless or into a
// screenshot; with a song named, it plays that song's level through the loading screen,
// as a player's choice on the menu would.
namespace GameLaunch {

// The catalog's song names, one a line, in catalog order. Returns the exit code.
int ListSongs(std::ostream& out, std::ostream& err);

// Sets GameDataManager's current song entry, audio clip and content bytes for the catalog
// song named `name`. False, with the reason in `error`, when the song is unknown or its
// files cannot be read or do not match the catalog's digests.
bool PrepareSong(const std::string& name, std::string* error);

// The song the game opens when none is named: the tutorial song, which is built in.
inline constexpr const char* kDefaultSong = "Ember";

// Frames until the flow has opened "Game". Empty when it has; otherwise why not (the
// loading screen gave up on the song, or the flow did not get there in time).
std::string RunUntilGame(engine::App& app, float frameSec);

// Runs the game from its first scene. With `options.song` (kDefaultSong for the built-in
// player when none is named) the song is picked on the menu and its level played: into a
// screenshot, headless (with the built-in player: until it ends, then one JSON line on
// `out`), or in a window. A headless run whose song cannot be had exits 1 with the reason.
// Returns the exit code.
int Run(const CommandLineOptions& options, std::ostream& out, std::ostream& err);

}  // namespace GameLaunch
