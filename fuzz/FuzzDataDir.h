#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/AppPaths.h"

// One world and one private data folder per fuzzing process, the folder made the game's
// writable folder. Every save syncs to disk, so it lives in memory (/dev/shm) where there
// is one. Removed at exit; a crashed run leaves it behind with its input.
namespace fuzzdir {

inline std::filesystem::path& Path() {
    static std::filesystem::path path;
    return path;
}

inline void Remove() {
    std::error_code ec;
    std::filesystem::remove_all(Path(), ec);
}

inline const std::filesystem::path& Open(const std::string& name) {
    namespace fs = std::filesystem;
    // libFuzzer owns main: the target's world lives until the process ends.
    static engine::World world;
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    Path() = base / (name + "-" + std::to_string(::getpid()));
    Remove();
    fs::create_directories(Path());
    std::atexit(Remove);
    engine::Log::SetConsole(false);
    engine::AppPaths::SetDataDir(Path());
    return Path();
}

}  // namespace fuzzdir
