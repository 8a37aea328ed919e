#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/AppPaths.h"
#include "support/TestDataDir.h"

// Points the test's world (fresh for every test) at a new empty data folder of its own
// (named after `prefix`, the process and a counter) and the repository's assets, with a
// quiet log. Returns the folder; the fixture removes it in TearDown.
inline std::filesystem::path FreshGameWorld(const std::string& prefix) {
    static std::atomic<int> counter{0};
    auto dir = TestTempBase() / (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Log::SetConsole(false);
    engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
    engine::AppPaths::SetDataDir(dir);
    return dir;
}
