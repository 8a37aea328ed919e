#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What `strumline` was asked to do. Add a field here and a row to the flag table in
// CommandLine.cpp to add a flag; every flag shows in Usage().
struct CommandLineOptions {
    bool headless = false;
    int fps = 60;
    int64_t frames = -1;  // -1: until quit
    std::string screenshot;
    std::string dataDir;
    std::string assetsDir;
    bool dumpPrefs = false;
    bool help = false;
    bool demo = false;  // the engine demo instead of the level
};

// Parses the arguments after the program name. An unknown flag, a missing value or a
// value out of range gives nullopt and a one-line `error`.
std::optional<CommandLineOptions> ParseCommandLine(const std::vector<std::string>& args, std::string* error);
// The usage text: one line per flag.
std::string CommandLineUsage();
