#pragma once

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

// Puts every process-wide piece of the game back the way a fresh process has it: scenes,
// tweens, routines, audio, clocks, hub events, session globals, the player record, the
// preferences, the folders and input. Game fixtures call it from TearDown, so one test's
// level never leaks into the next.
inline void ResetGameWorld() {
    GameManager::s_openResultPopup = nullptr;
    GameManager::s_openRevivePopup = nullptr;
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
