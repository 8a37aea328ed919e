#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/storage/AppPaths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/EventHanlder.h"
#include "gameplay/GameManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"

// Starts a test's game world: a new empty data folder of its own (named after `prefix`,
// the process and a counter) as the writable folder, the repository's assets, a quiet
// log, and no preferences or player record in memory. Returns the folder; the fixture
// removes it after ResetGameWorld().
inline std::filesystem::path FreshGameWorld(const std::string& prefix) {
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::temp_directory_path() /
                     (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Log::SetConsole(false);
    engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
    engine::AppPaths::SetDataDir(dir);
    engine::PlayerPrefs::Reset();
    UserDataHelper::Unload();
    return dir;
}

// Puts every process-wide piece of the game back the way a fresh process has it: scenes,
// tweens, routines, audio, clocks, hub events, session globals, the player record, the
// preferences, the folders and input. Game fixtures call it from TearDown, so one test's
// level never leaks into the next.
inline void ResetGameWorld() {
    GameManager::s_openResultPopup = nullptr;
    GameManager::s_openRevivePopup = nullptr;
    GameManager::s_openLoadingFailed = nullptr;
    engine::SceneManager::Shutdown();
    engine::TweenManager::Reset();
    engine::RoutineScheduler::Reset();
    engine::AudioSystem::Shutdown();
    engine::Time::Reset();
    EventHanlder::ClearAll();
    GameDataManager::Reset();
    UserDataHelper::Unload();
    engine::PlayerPrefs::Reset();
    engine::AppPaths::Reset();
    engine::Input::Reset();
}
