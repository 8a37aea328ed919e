#pragma once

#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"

// A headless app and a clean slate of routines, tweens, scenes and clock for each test.
class MotionTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetConsole(false); }
    engine::GameObject* Make(const char* name = "obj") { return engine::SceneManager::CreateGameObject(name); }
    void Frames(int n, float dt) { app.RunFrames(n, dt); }

    engine::App app;
};
