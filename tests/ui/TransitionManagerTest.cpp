/*
 * Steps TransitionManager through whole scene changes frame by frame and checks when the screen is
 * covered, when the scene switches and which callbacks fire. The fixture registers three empty
 * scenes and starts in A. Each test requests loads, then runs the app at a fixed step until a
 * scene or state is reached; the frame count times that step is the measured duration. The two
 * callbacks are static and would outlive a test, so they are cleared before and after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "support/GameWorld.h"
#include "ui/TransitionManager.h"

namespace {

constexpr float kDt = 1.f / 60.f;

class TransitionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = FreshGameWorld("transition");
        for (const char* name : {"A", "B", "C"}) engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
        // This load counts too: A is the first of the three loads the last test expects.
        engine::SceneManager::LoadSceneNow("A");
        TransitionManager::OnFinished() = nullptr;
        TransitionManager::OnAnim() = nullptr;
    }
    void TearDown() override {
        TransitionManager::OnFinished() = nullptr;
        TransitionManager::OnAnim() = nullptr;
        RemoveTestFolder(m_dir);
    }
    // Unscaled seconds (counted in frames) until `scene` is active.
    float SecondsUntil(const std::string& scene) {
        // The cap of 2000 frames is about 33 s, so a transition that never ends gives a time far
        // out of range instead of a hung test.
        int frames = 0;
        while (engine::SceneManager::ActiveSceneName() != scene && frames < 2000) {
            m_app.Frame(kDt);
            ++frames;
        }
        return static_cast<float>(frames) * kDt;
    }
    // Takes a member pointer so that one loop can time either the whole transition or just the
    // visible overlay.
    float SecondsWhile(bool (TransitionManager::*busy)() const) {
        int frames = 0;
        while ((TransitionManager::Instance()->*busy)() && frames < 2000) {
            m_app.Frame(kDt);
            ++frames;
        }
        return static_cast<float>(frames) * kDt;
    }
    std::filesystem::path m_dir;
    engine::App m_app;
};

TEST_F(TransitionManagerTest, APlainTransitionCoversLoadsAndUncoversOnUnscaledTimeEvenWhenPaused) {
    // At scale 0 scaled time stands still, so the transition can only advance on unscaled time.
    engine::Time::SetTimeScale(0);
    int finished = 0;
    TransitionManager::OnFinished() = [&] { ++finished; };
    TransitionManager::LoadScene("B", false);
    TransitionManager* tm = TransitionManager::Instance();
    EXPECT_FALSE(tm->overlayVisible()) << "the delay comes first";
    const float before = SecondsUntil("B");
    // A delay of 0.1 s plus 0.5 s of covering is 36 frames; the tolerance allows three either way.
    EXPECT_NEAR(before, 0.1f + 0.5f, 3 * kDt);
    EXPECT_TRUE(tm->overlayVisible());
    EXPECT_FLOAT_EQ(tm->progress(), 1.f) << "fully black while the scene loads";
    EXPECT_EQ(finished, 0);
    const float after = SecondsWhile(&TransitionManager::isTransitioning);
    EXPECT_NEAR(after, 0.5f, 3 * kDt);
    EXPECT_FALSE(tm->overlayVisible());
    EXPECT_FLOAT_EQ(tm->progress(), 0.f);
    EXPECT_EQ(finished, 1);
    // One-shot: the next transition does not call it again.
    TransitionManager::LoadScene("C", false);
    SecondsUntil("C");
    SecondsWhile(&TransitionManager::isTransitioning);
    EXPECT_EQ(finished, 1);
}

TEST_F(TransitionManagerTest, AnAnimatedTransitionFadesFirstThenHoldsTheOldSceneAndCuts) {
    int anim = 0;
    TransitionManager::OnAnim() = [&] { ++anim; };
    TransitionManager::LoadScene("B", true);
    TransitionManager* tm = TransitionManager::Instance();
    // Cover and uncover over the old scene, OnAnim between them.
    float t = 0;
    while (anim == 0 && t < 5) {
        m_app.Frame(kDt);
        t += kDt;
    }
    EXPECT_NEAR(t, 0.6f, 3 * kDt);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "A");
    const float uncover = SecondsWhile(&TransitionManager::overlayVisible);
    EXPECT_NEAR(uncover, 0.5f, 3 * kDt);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "A");
    // Two seconds of the old scene, then the new one with no overlay.
    const float hold = SecondsUntil("B");
    // Counted from the frame the overlay vanished, where the loop above stopped.
    EXPECT_NEAR(hold, 2.f, 3 * kDt);
    EXPECT_FALSE(tm->overlayVisible());
    EXPECT_EQ(anim, 1);
    EXPECT_TRUE(TransitionManager::OnAnim()) << "OnAnim stays set";
}

TEST_F(TransitionManagerTest, ARequestDuringATransitionRunsAfterItAndARepeatIsDropped) {
    TransitionManager::LoadScene("B", false);
    m_app.Frame(kDt);
    TransitionManager::LoadScene("B", false);  // a second tap
    TransitionManager::LoadScene("C", false);
    EXPECT_LT(SecondsUntil("B"), 1.f);
    SecondsUntil("C");
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "C");
    SecondsWhile(&TransitionManager::isTransitioning);
    // Had the second tap been queued, B would load twice and the count would be 4.
    EXPECT_EQ(engine::SceneManager::loadCount(), 3u) << "A, B and C, each once";
}

}  // namespace
