/*
 * Drives the Demo scene headless and checks that pressing its burst button adds exactly one voice
 * to the mixer. The fixture puts audio in headless mode before the test and clears the scene,
 * audio, input and time state afterwards, since those are static and shared by the whole process.
 */
#include <gtest/gtest.h>

#include "app/scenes/DemoScene.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace {

class DemoSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::AudioSystem::Shutdown();
        engine::AudioSystem::UseHeadless(true);
    }
    void TearDown() override {
        engine::SceneManager::Shutdown();
        engine::AudioSystem::Shutdown();
        engine::Input::Reset();
        engine::Time::Reset();
    }
};

TEST_F(DemoSceneTest, TheBurstButtonClicks) {
    engine::HeadlessPlatform platform(540, 960);
    engine::App app(&platform);
    DemoScene::Register();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Demo"));
    app.RunFrames(2, 1.f / 60.f);
    // Baseline after two frames, so voices the scene itself started are not counted as the click.
    const size_t before = engine::AudioSystem::mixer().voiceCount();
    // The button's middle: 745 reference units up a 1920-high canvas drawn 960 pixels high.
    engine::Input::QueuePointerDown(0, {270, 372});
    // Press and release are fed in separate frames; x 270 is the middle of the 540-pixel width.
    app.Frame(1.f / 60.f);
    engine::Input::QueuePointerUp(0, {270, 372});
    app.Frame(1.f / 60.f);
    EXPECT_EQ(engine::AudioSystem::mixer().voiceCount(), before + 1) << "one click sound";
}

}  // namespace
