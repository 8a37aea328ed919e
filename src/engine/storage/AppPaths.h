#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/platform/Files.h"

namespace engine {

// The app's two folders: the read-only assets folder and the private writable folder.
// Static and app-wide; the command line (--assets-dir, --data-dir) or a test sets them
// before first use, and everything that reads or writes files asks here.
//
// Defaults:
//   DataDir   $XDG_DATA_HOME/strumline, else ~/.local/share/strumline (created on demand).
//   AssetsDir the first `assets` folder found in the executable's folder or up to three
//             folders above it: build/strumline, build/tests/test_x and build/bench/bench_x
//             all find the source tree's assets/, and an installed game finds the copy
//             beside its binary. Falls back to ./assets.
class AppPaths {
public:
    static void SetDataDir(const std::filesystem::path& dir);
    static void SetAssetsDir(const std::filesystem::path& dir);
    // Back to the defaults (tests).
    static void Reset();

    static std::filesystem::path DataDir();
    static std::filesystem::path AssetsDir();

    // The bytes of an asset given by a path relative to the assets folder, or nothing if it
    // is missing, not a regular file, larger than `maxBytes`, unreadable, or the path would
    // leave the assets folder (absolute, "..", a link out of it). All but a missing file log.
    static std::optional<std::vector<uint8_t>> ReadAsset(std::string_view relativePath,
                                                         size_t maxBytes = Files::kDefaultMaxBytes);
    // Whole-file read of any path through Files::Read; nothing if it cannot be read.
    static std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path,
                                                        size_t maxBytes = Files::kDefaultMaxBytes);
    // True for a path that stays inside the folder it is joined to.
    static bool IsSafeRelativePath(std::string_view relativePath) { return Files::IsSafeRelativePath(relativePath); }
};

}  // namespace engine
