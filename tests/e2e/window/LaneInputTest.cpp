/*
 * Checks how raw input becomes lane presses. Each test queues pointer or key events, runs a frame
 * so that the game takes them in, then reads the two lanes' press flags and the manager's count of
 * double taps. That count runs on through a test, so it is compared with a value read just before.
 * Between cases everything is released and twelve frames pass, or a press could pair up with one
 * from the case before.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/scenes/GameLaunch.h"
#include "app/scenes/GameScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/storage/AppPaths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/EventHanlder.h"
#include "gameplay/GameManager.h"
#include "gameplay/InputHandle.h"
#include "gameplay/UIHub.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "support/GameWorld.h"
#include "support/TestDataDir.h"

// The level's own input on the real "Game" scene (Ember): mouse and fingers on the two
// halves of the play field, F / Left and J / Right on the keyboard, both lanes at once a
// double. The headless platform runs the same event path as the window.
namespace {

namespace fs = std::filesystem;
using engine::Input;
using engine::KeyCode;
using engine::Vector2;

// Brings up the level without the loading scene: folders are set first, then the song is prepared,
// the scene registered and loaded, and the app made to run its frames.
class LaneInput : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = TestTempBase() / ("strumline-lane-input-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        engine::Log::SetConsole(false);
        engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
        engine::AppPaths::SetDataDir(m_dir);
        engine::AudioSystem::UseHeadless(true);
        std::string why;
        ASSERT_TRUE(GameLaunch::PrepareSong("Ember", &why)) << why;
        GameScene::Register();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
        m_app = std::make_unique<engine::App>(&m_platform);
        m_app->RunFrames(2, 1.f / 60.f);
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use gm
        // without checking it and rely on touches being accepted.
        ASSERT_TRUE(gm->IsCanTouch());
    }

    void TearDown() override { RemoveTestFolder(m_dir); }

    InputHandle* Lane(bool right) const {
        return right ? gm->m_uiHub->m_inputRight.Get() : gm->m_uiHub->m_inputLeft.Get();
    }
    void Frame() { m_app->RunFrames(1, 1.f / 60.f); }

    fs::path m_dir;
    // Declared before the app, which holds a pointer to it: members are destroyed in reverse
    // order, so the platform outlives the app.
    engine::HeadlessPlatform m_platform;
    std::unique_ptr<engine::App> m_app;
    GameManager* gm = nullptr;
};

TEST_F(LaneInput, PointersPressTheLaneOfTheHalfTheyTouch) {
    // Play-field pixels, origin bottom left: near the middle line, on the lanes, and in
    // the corners under the lives and the score.
    struct Case {
        int pointer;
        Vector2 at;
        bool right;
    };
    // The first two cases lie ten pixels either side of the middle line at x = 270. Only the first
    // element names its type; the list takes its element type from that one and the other braces
    // convert to it.
    for (Case c : {Case{-1, {260, 480}, false},
                   {-1, {280, 480}, true},
                   {0, {120, 240}, false},
                   {1, {420, 240}, true},
                   {0, {25, 900}, false},
                   {0, {300, 900}, true}}) {
        SCOPED_TRACE(testing::Message() << "pointer " << c.pointer << " at " << c.at.x << ", " << c.at.y);
        Input::QueuePointerDown(c.pointer, c.at);
        Frame();
        EXPECT_TRUE(Lane(c.right)->m_isPress);
        // The other lane is checked too, so a press that reached both would fail.
        EXPECT_FALSE(Lane(!c.right)->m_isPress);
        EXPECT_EQ(gm->LineCurrent(), c.right ? LineIndex::RightLine : LineIndex::LeftLine);
        Input::QueuePointerUp(c.pointer, c.at);
        Frame();
        EXPECT_FALSE(Lane(c.right)->m_isPress);
        m_app->RunFrames(12, 1.f / 60.f);  // past the double-tap window
    }
}

// One mouse can meet a double: the right button presses the lane of the other half.
TEST_F(LaneInput, TheRightMouseButtonPressesTheOtherHalfsLane) {
    for (Vector2 at : {Vector2{120, 300}, Vector2{420, 300}}) {
        SCOPED_TRACE(at.x);
        // With the pointer at x = 120 this is false, so the right button has to press the right
        // lane and the left button the left one; at 420 it is the other way round.
        const bool pointerRight = at.x > 270;
        const int before = gm->m_stats.doubleTaps;
        Input::QueuePointerDown(-2, at);
        Frame();
        EXPECT_TRUE(Lane(!pointerRight)->m_isPress);
        EXPECT_FALSE(Lane(pointerRight)->m_isPress);
        // The second button comes one frame after the first, so a double does not need both
        // presses in the same frame.
        Input::QueuePointerDown(-1, at);
        Frame();
        EXPECT_TRUE(Lane(pointerRight)->m_isPress);
        EXPECT_EQ(gm->m_stats.doubleTaps, before + 1);
        // Both buttons go up in one frame, and each must free the lane it pressed, not just the
        // lane under the pointer.
        Input::QueuePointerUp(-2, at);
        Input::QueuePointerUp(-1, at);
        Frame();
        EXPECT_FALSE(Lane(false)->m_isPress);
        EXPECT_FALSE(Lane(true)->m_isPress);
        m_app->RunFrames(12, 1.f / 60.f);
    }
}

TEST_F(LaneInput, BothLanesAtOnceMakeADouble) {
    const int before = gm->m_stats.doubleTaps;
    // Two fingers, one in each half, go down before a single frame runs.
    Input::QueuePointerDown(0, {100, 300});
    Input::QueuePointerDown(1, {440, 300});
    Frame();
    EXPECT_TRUE(Lane(false)->m_isPress);
    EXPECT_TRUE(Lane(true)->m_isPress);
    EXPECT_EQ(gm->m_stats.doubleTaps, before + 1);
    Input::QueuePointerUp(0, {100, 300});
    Input::QueuePointerUp(1, {440, 300});
    m_app->RunFrames(12, 1.f / 60.f);

    // The key pairs go through the same steps as the fingers: both lanes pressed, one more double,
    // both released.
    for (auto [left, right] : {std::pair{KeyCode::F, KeyCode::J}, {KeyCode::Left, KeyCode::Right}}) {
        const int n = gm->m_stats.doubleTaps;
        Input::QueueKey(left, true);
        Input::QueueKey(right, true);
        Frame();
        EXPECT_TRUE(Lane(false)->m_isPress);
        EXPECT_TRUE(Lane(true)->m_isPress);
        EXPECT_EQ(gm->m_stats.doubleTaps, n + 1);
        Input::QueueKey(left, false);
        Input::QueueKey(right, false);
        Frame();
        EXPECT_FALSE(Lane(false)->m_isPress);
        EXPECT_FALSE(Lane(true)->m_isPress);
        m_app->RunFrames(12, 1.f / 60.f);
    }

    // A fifth of a second apart is two single presses.
    const int n = gm->m_stats.doubleTaps;
    // F is not released before J goes down, so what rules out a double here is the time between
    // the presses, 12 frames of 1/60 s, and not whether the first lane is still held.
    Input::QueueKey(KeyCode::F, true);
    m_app->RunFrames(12, 1.f / 60.f);
    Input::QueueKey(KeyCode::J, true);
    Frame();
    EXPECT_EQ(gm->m_stats.doubleTaps, n);
}

}  // namespace
