#include "AudioFixture.h"
#include "SimulatedDevice.h"
#include "engine/audio/ClockSmoother.h"
#include "engine/audio/DeviceClock.h"

namespace {

class MusicClockTest : public AudioTest {};

TEST_F(MusicClockTest, FollowsTheHeardSamplesWithinAMillisecondThroughJitter) {
    struct Case {
        const char* name;
        int buffer;
        double jitter;
        double drift;
    };
    for (auto c :
         {Case{"1024 frames, 2 ms wake-up jitter", 1024, 0.002, 40}, Case{"512 frames, slow crystal", 512, 0.001, -80},
          Case{"2048 frames, 4 ms jitter", 2048, 0.004, 0}}) {
        SCOPED_TRACE(c.name);
        SimulatedDevice::Config config;
        config.seconds = 10;
        config.bufferFrames = c.buffer;
        config.wakeJitterSec = c.jitter;
        config.driftPpm = c.drift;
        auto* source = NewSource();
        const auto r = SimulatedDevice::Run(config, *source);
        EXPECT_EQ(r.maxBackwardsMs, 0) << "the clock ran backwards";
        EXPECT_LE(r.maxErrorMs, 1.0);
        EXPECT_LE(r.maxJitterMs, 1.0);
        engine::AudioSystem::Shutdown();
    }
}

TEST_F(MusicClockTest, AStalledDeviceNeverMakesTheClockRunBackwardsAndItRecovers) {
    SimulatedDevice::Config config;
    config.seconds = 8;
    config.stalls = {{2.0, 2.25}, {4.0, 4.02}};
    std::vector<std::string> lines;
    const int handle = engine::Log::AddListener([&](engine::Log::Level, const std::string& l) { lines.push_back(l); });
    auto* source = NewSource();
    const auto r = SimulatedDevice::Run(config, *source);
    engine::Log::RemoveListener(handle);
    EXPECT_EQ(r.maxBackwardsMs, 0);
    EXPECT_LE(r.finalErrorMs, 1.0) << "back on the heard samples after the stalls";
    // The 250 ms stall is a real jump of the heard position, and is reported.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("music clock jumped by") != std::string::npos; }));
}

TEST_F(MusicClockTest, SmootherEasesSmallErrorsSnapsLargeOnesAndNeverGoesBack) {
    engine::ClockSmoother clock;
    clock.Update(1.0, true, 10.0);
    EXPECT_DOUBLE_EQ(clock.time(), 1.0);
    // 5 ms off: eased part of the way, not snapped.
    clock.Update(1.0 + 0.016 + 0.005, true, 10.016);
    EXPECT_GT(clock.time(), 1.016);
    EXPECT_LT(clock.time(), 1.016 + 0.005);
    // 100 ms ahead: snapped.
    clock.Update(1.2, true, 10.032);
    EXPECT_DOUBLE_EQ(clock.time(), 1.2);
    // 100 ms behind: held, not snapped back.
    clock.Update(1.116, true, 10.048);
    EXPECT_DOUBLE_EQ(clock.time(), 1.2);
    // Not running (paused, not yet audible): the clock stands still.
    clock.Update(1.2, false, 11.0);
    EXPECT_DOUBLE_EQ(clock.time(), 1.2);
}

TEST_F(MusicClockTest, DeviceClockSubtractsTheQueuedBufferAndStopsAtWhatWasHanded) {
    engine::DeviceClock device(48000, 1024, 0.010);
    EXPECT_EQ(device.PlayedFrames(5.0), 0);
    device.OnCallback(0, 1024, 5.0);
    device.OnCallback(1024, 1024, 5.0);
    // Two buffers handed at once: the first starts now, 10 ms of output latency after it.
    EXPECT_NEAR(device.PlayedFrames(5.0 + 0.010 + 0.005), 240, 1e-6);
    // With no more callbacks the estimate cannot pass the handed frames (minus the latency).
    EXPECT_NEAR(device.PlayedFrames(60.0), 2048 - 480, 1e-6);
}

}  // namespace
