#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace {

// Draws like a window (not headless) and takes its time over it.
class SlowPresentPlatform : public engine::HeadlessPlatform {
public:
    void Render() override { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }
    bool IsHeadless() const override { return false; }
};

TEST(PresentLead, AveragesTheRecentFramesAndCapsAStall) {
    EXPECT_EQ(engine::Time::presentLead(), 0.f);
    for (int i = 0; i < 40; ++i) engine::Time::AddPresentLatency(0.004);
    EXPECT_NEAR(engine::Time::presentLead(), 0.004f, 1e-6f);
    // One frame stalled for a second counts as 50 ms, and 32 ordinary ones later it is gone.
    engine::Time::AddPresentLatency(1.0);
    EXPECT_NEAR(engine::Time::presentLead(), (31 * 0.004f + 0.05f) / 32, 1e-6f);
    for (int i = 0; i < 32; ++i) engine::Time::AddPresentLatency(0.010);
    EXPECT_NEAR(engine::Time::presentLead(), 0.010f, 1e-6f);
    engine::Time::AddPresentLatency(-1.0);
    EXPECT_NEAR(engine::Time::presentLead(), 31 * 0.010f / 32, 1e-6f);
}

TEST(PresentLead, StaysZeroWhenTheMusicRunsOnTheHeadlessClock) {
    // A run that draws its shots but plays on the frame-stepped clock: its presents' wall
    // time must not move the level ahead of the music.
    engine::AudioSystem::UseHeadless(true);
    SlowPresentPlatform platform;
    engine::App app(&platform);
    app.RunFrames(5, 1.f / 60.f);
    EXPECT_EQ(engine::AudioSystem::mode(), engine::AudioMode::Headless);
    EXPECT_EQ(engine::Time::presentLead(), 0.f);
    engine::AudioSystem::Shutdown();
}

}  // namespace
