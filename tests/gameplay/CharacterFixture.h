#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/storage/AppPaths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/TweenManager.h"
#include "progress/UserDataHelper.h"
#include "support/GameWorld.h"

// A fresh world per test on the headless app: the repository's art, a private data folder
// for the player record, and every process-wide clock and queue reset afterwards.
class CharacterFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override { m_dir = FreshGameWorld("strumline-character"); }
    void TearDown() override { RemoveTestFolder(m_dir); }
    void Run(float seconds) { app.RunFrames(static_cast<int64_t>(seconds / kDt + 0.5f), kDt); }

    engine::App app;
    std::filesystem::path m_dir;
};
