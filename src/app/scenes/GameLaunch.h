#pragma once

#include <iosfwd>
#include <string>

struct CommandLineOptions;

// What the command line does with songs until the loading screen and the menus exist:
// lists the catalog, makes a catalog song the session's current song (audio and content
// bytes from the assets), and plays its level in a window, headless or into a screenshot.
namespace GameLaunch {

// The catalog's song names, one a line, in catalog order. Returns the exit code.
int ListSongs(std::ostream& out, std::ostream& err);

// Sets GameDataManager's current song entry, audio clip and content bytes for the catalog
// song named `name`. False, with the reason in `error`, when the song is unknown or its
// files cannot be read or do not match the catalog's digests.
bool PrepareSong(const std::string& name, std::string* error);

// Until the result and revive popups exist: what opening them means in a normal run (the
// level restarts, as the result popup's replay would).
void InstallInteractivePopups();

// The song the game opens when none is named: the tutorial song, which is built in.
inline constexpr const char* kDefaultSong = "Ember";

// Plays the level of `options.song` (kDefaultSong when empty): into a screenshot, headless
// (with the built-in player: until it ends, then one JSON line on `out`), or in a window.
// Returns the exit code.
int Run(const CommandLineOptions& options, std::ostream& out, std::ostream& err);

}  // namespace GameLaunch
