#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/AutoPlayer.h"

// The programs that read a command line; each accepts its own set of the flags.
enum class CommandLineProgram { Game, SyncCheck, FrameHitch };

// What a program was asked to do, parsed once from its whole command line. Add a field
// here and a row to the flag table in CommandLine.cpp to add a flag; every flag shows in
// CommandLineUsage().
struct CommandLineOptions {
    bool help = false;
    bool verbose = false;  // Info lines on the console too
    bool headless = false;
    int fps = 60;
    int64_t frames = -1;                        // -1: until quit (or the mode's own default)
    bool frameStats = false;                    // frame times summed up at exit
    int windowWidth = 540, windowHeight = 960;  // the window's (or a screenshot's) size in pixels
    int quality = -1;                           // graphics quality level 0..5; -1: the default
    std::string screenshot;
    std::string script;        // an input script to play (InputScript.h)
    std::string popupGallery;  // a folder for the popup gallery's pictures
    std::string dataDir;
    std::string assetsDir;
    std::string settingsFile;  // build settings in place of assets/BuildGame/BuildSetting.json
    std::string contentUrl;    // the content server in place of the settings' content_url
    // Modes other than the level.
    bool dumpPrefs = false;
    std::string contactSheet;
    bool listSongs = false;
    bool demo = false;
    std::string playAd;  // a creative or VAST file shown full screen over the menu
    // The level.
    std::string song;  // empty: the game's own flow (menu, or the tutorial for a new player)
    bool autoplay = false;
    AutoPlayer::Mode autoplayMode = AutoPlayer::Mode::Perfect;
    AutoPlayer::Offers autoplayOffers = AutoPlayer::Offers::None;
    std::optional<uint32_t> seed;
    // strumline-sync-check
    std::string trace;
    std::string audio;   // "disk", "pulse" or "silent"; empty: as SDL_AUDIODRIVER says
    int seconds = 0;     // song seconds to play; 0: the whole level
    int stallAtSec = 0;  // a 300 ms stall of the main thread at this song second; 0: none
    // bench_frame_hitch
    bool gameScene = false;

    float frameSec() const { return 1.f / static_cast<float>(fps); }
};

// The exit code of every usage error, in every program.
inline constexpr int kUsageExitCode = 64;

// Parses the arguments after the program name. An unknown flag, a missing, empty or
// out-of-range value, or flags that do not go together give nullopt and a one-line
// `error` that names the flag.
std::optional<CommandLineOptions> ParseCommandLine(const std::vector<std::string>& args, std::string* error,
                                                   CommandLineProgram program = CommandLineProgram::Game);
// The usage text: one line per flag the program accepts.
std::string CommandLineUsage(CommandLineProgram program = CommandLineProgram::Game);

// Outside text made safe to print: control characters and broken UTF-8 escaped as \xNN,
// cut to about `maxBytes` with the full length noted.
std::string ConsoleText(std::string_view text, size_t maxBytes = 80);
