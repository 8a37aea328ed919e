/*
 * Drives AudioSource through play, pause, seek, delay, loop and one-shots, and checks the playback
 * clock and the number of mixer voices. Most tests run headless, where AudioSystem::Update moves
 * the clock by the frame time it is given, so expected times are frame counts times kDt. Where the
 * mixed samples matter, a manual device is rendered by hand, and the test without a usable device
 * swaps in a fake real-time clock. The closing mixer test holds the headless shortcut to the same
 * voice positions as real mixing.
 */
#include "AudioFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/App.h"

using engine::AudioMode;
using engine::AudioSystem;

namespace {

constexpr float kDt = 1.0f / 60;

class AudioSourceTest : public AudioTest {
protected:
    // Stands in for the game loop: each step is one audio update, so 60 steps at the default dt
    // are one second.
    static void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) AudioSystem::Update(dt);
    }
};

TEST_F(AudioSourceTest, HeadlessClockAdvancesByExactlyTheFrameTime) {
    auto* source = NewSource();
    source->SetClip(Constant(10));
    EXPECT_EQ(source->time(), 0);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0) << "playback starts with the next frame";
    Frames(1);
    EXPECT_NEAR(source->timePrecise(), kDt, 1e-9);
    // 7 ms frames do not divide into whole samples: the fractions carry over.
    Frames(1000, 0.007f);
    // About 7.017 s in total, allowed to be one sample out. The float is widened to double so that
    // the expected sum carries the same rounding as the dt passed in.
    EXPECT_NEAR(source->timePrecise(), kDt + 1000 * static_cast<double>(0.007f), 1.0 / 48000);
    EXPECT_EQ(AudioSystem::mode(), AudioMode::Headless);
}

TEST_F(AudioSourceTest, HeadlessLeadAndLagShiftTheClockAgainstTheFrames) {
    struct Case {
        float lead;
        double afterOneSecond;
    };
    for (auto c : {Case{0.05f, 1.05}, Case{-0.05f, 0.95}, Case{0, 1.0}}) {
        SCOPED_TRACE(c.lead);
        // Each round starts from a system that was shut down, with the lead set before the new
        // source plays.
        AudioSystem::Shutdown();
        AudioSystem::SetHeadlessLead(c.lead);
        auto* source = NewSource();
        source->SetClip(Constant(10));
        source->Play();
        Frames(60);
        EXPECT_NEAR(source->timePrecise(), c.afterOneSecond, 1e-4);
    }
}

TEST_F(AudioSourceTest, PauseHoldsTheClockAndUnPauseContinuesFromThere) {
    auto* source = NewSource();
    source->SetClip(Constant(10));
    source->Play();
    Frames(30);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    const double paused = source->timePrecise();
    Frames(60);
    // Compared exactly, since a paused clock must not creep at all over these 60 frames.
    EXPECT_EQ(source->timePrecise(), paused);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Frames(30);
    // 30 frames before the pause and 30 after make 1.0 s; counting the paused second would give
    // 2.0.
    EXPECT_NEAR(source->timePrecise(), 1.0, 1e-4);
    source->Stop();
    EXPECT_EQ(source->time(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SeekDelayAndEndOfClip) {
    auto* source = NewSource();
    source->SetClip(Constant(1));
    source->SetTime(0.5f);
    source->Play();
    EXPECT_NEAR(source->time(), 0.5, 1e-6) << "a stopped source starts where time was set";
    Frames(15);
    EXPECT_NEAR(source->timePrecise(), 0.75, 1e-4);
    // 0.75 s plus 30 frames would be 1.25 s, past the end of the one-second clip.
    Frames(30);
    EXPECT_FALSE(source->isPlaying()) << "the clip ended";
    EXPECT_FLOAT_EQ(source->time(), 1.0f) << "an ended clip keeps its length, the clock never runs back";

    source->PlayDelayed(0.25f);
    EXPECT_TRUE(source->isPlaying());
    // 15 frames are exactly the 0.25 s delay, so the clock is still at 0 here and the next 15
    // frames are the first to count.
    Frames(15);
    EXPECT_EQ(source->time(), 0) << "still waiting out the delay";
    Frames(15);
    EXPECT_NEAR(source->timePrecise(), 0.25, 1e-4);
}

TEST_F(AudioSourceTest, LoopWrapsToTheStart) {
    auto* source = NewSource();
    source->SetClip(Constant(0.5));
    source->SetLoop(true);
    source->Play();
    // 42 frames are 0.7 s, and one wrap of the 0.5 s clip leaves 0.2 s.
    Frames(42);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->timePrecise(), 0.2, 1e-4);
}

TEST_F(AudioSourceTest, OneShotsOverlapTheClipAndFollowTheSourceVolume) {
    double fakeNow = 100;
    AudioSystem::InitManual(48000, 256, 0, [&] { return fakeNow; });
    auto* source = NewSource();
    source->SetClip(Constant(1, 1000));
    source->SetVolume(0.5f);
    source->Play();
    // The shot's own scale multiplies with the source volume: 2000 * 2 * 0.5 adds 2000 to the mix.
    source->PlayOneShot(Constant(0.002, 2000), 2.0f);
    source->PlayOneShot(Constant(0.002, 4000));
    std::vector<float> out(2 * 256);
    AudioSystem::RenderManual(out.data(), 256);
    // 0.5 * (1000 + 2 * 2000 + 4000) while the shots last (96 frames), then the clip alone.
    EXPECT_NEAR(out[0] * 32768, 4500, 1);
    EXPECT_NEAR(out[1] * 32768, 4500, 1) << "mono plays on both sides";
    // Frame 200 lies beyond the 96 frames of the shots, leaving 0.5 * 1000.
    EXPECT_NEAR(out[2 * 200] * 32768, 500, 1);
    // The clock has to pass the end of the 2 ms shots, and Update has to run, before the voices
    // are counted.
    fakeNow += 0.1;
    AudioSystem::RenderManual(out.data(), 256);
    AudioSystem::Update(kDt);
    EXPECT_EQ(AudioSystem::mixer().voiceCount(), 1u) << "finished one-shots are released";

    source->SetMute(true);
    AudioSystem::RenderManual(out.data(), 256);
    EXPECT_EQ(out[0], 0.0f);
    source->Stop();
    EXPECT_EQ(AudioSystem::mixer().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheObjectStopsItsSound) {
    auto* source = NewSource();
    source->SetClip(Constant(5));
    source->Play();
    source->PlayOneShot(Constant(5));
    Frames(2);
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // Both the clip's voice and the one-shot's must go, though each had almost five seconds left.
    EXPECT_EQ(AudioSystem::mixer().voiceCount(), 0u);

    source->gameObject()->SetActive(true);
    source->Play();
    // Just the newly started clip: the earlier one-shot does not come back with the object.
    EXPECT_EQ(AudioSystem::mixer().voiceCount(), 1u);
    engine::DestroyImmediate(source->gameObject());
    EXPECT_EQ(AudioSystem::mixer().voiceCount(), 0u);
    // One more update with the source gone, to show that nothing still reaches for it.
    Frames(1);
}

TEST_F(AudioSourceTest, AppFrameStepsTheAudioClock) {
    engine::App app;
    auto* source = NewSource();
    source->SetClip(Constant(10));
    source->Play();
    // The test makes no Update call of its own, so the 2 s on the clock can come only from the
    // app's frames.
    app.RunFrames(120, kDt);
    EXPECT_NEAR(source->timePrecise(), 2.0, 1e-4);
}

TEST_F(AudioSourceTest, WithNoDeviceTheGameGoesOnSilentlyInRealTime) {
    std::vector<std::string> lines;
    const int handle = engine::Log::AddListener([&](engine::Log::Level, const std::string& l) { lines.push_back(l); });
    // A driver that does not exist, and one that opens but does not keep time.
    for (const char* driver : {"strumline-no-such-driver", "dummy"}) {
        SCOPED_TRACE(driver);
        // The system is taken down before the driver variable changes, so that Init below opens a
        // device under the new name.
        AudioSystem::Shutdown();
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        double fakeNow = 50;
        AudioSystem::UseHeadless(false);
        AudioSystem::SetClockForTesting([&] { return fakeNow; });
        AudioSystem::Init();
        EXPECT_EQ(AudioSystem::mode(), AudioMode::Silent);

        auto* source = NewSource();
        source->SetClip(Constant(10));
        source->Play();
        // Real time moves 0.25 s while the frame claims 1 s: the silent clock follows real time.
        fakeNow += 0.25;
        AudioSystem::Update(1.0f);
        EXPECT_NEAR(source->timePrecise(), 0.25, 1e-4);
        // Shut down inside the loop, while the fakeNow that the clock lambda refers to still
        // exists.
        AudioSystem::Shutdown();
    }
    // The listener writes to the local lines vector, so it must be gone before the test returns.
    engine::Log::RemoveListener(handle);
    ::unsetenv("SDL_AUDIODRIVER");
    const auto told = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("no audio device") != std::string::npos;
    });
    // Both drivers end in silent mode, yet the message may appear once over the two rounds.
    EXPECT_EQ(told, 1) << "logged once";
}

}  // namespace

namespace {

// The headless device skips the mixing but must move voices exactly as mixing does.
TEST(AudioMixerTest, AdvancingWithoutMixingMatchesMixing) {
    struct Case {
        const char* name;
        double clipSec;
        int clipRate;
        bool loop;
        // Device frame at which the voice starts, with -1 for the cases that start at once. 1500
        // falls in the middle of the second 1000-frame block, so the start is tested inside a
        // block.
        int64_t startDevice;
    };
    // The 40 blocks last about 0.83 s, long enough for the 0.3 s clip to end and the 0.05 s one to
    // wrap some sixteen times.
    for (auto c : {Case{"resampled, ends", 0.3, 44100, false, -1}, Case{"loops many times", 0.05, 22050, true, -1},
                   Case{"starts late", 0.2, 48000, false, 1500}}) {
        SCOPED_TRACE(c.name);
        auto clip = engine::AudioClip::FromPcm(std::vector<int16_t>(static_cast<size_t>(c.clipSec * c.clipRate), 7),
                                               c.clipRate, 1);
        engine::AudioMixer mixed(48000, 1024, 0), advanced(48000, 1024, 0);
        const auto a = mixed.Start(clip, 0, c.startDevice, 1, false, c.loop);
        const auto b = advanced.Start(clip, 0, c.startDevice, 1, false, c.loop);
        std::vector<float> out(2 * 1000);
        for (int i = 0; i < 40; ++i) {
            mixed.Render(out.data(), 1000, i * 0.02);
            advanced.AdvanceExact(1000);
            // Each mixer is measured at the end of what it has handed out, so the two positions
            // refer to the same device frame.
            const auto ma = mixed.MeasureAt(a, static_cast<double>(mixed.handedFrames()));
            const auto mb = advanced.MeasureAt(b, static_cast<double>(advanced.handedFrames()));
            ASSERT_EQ(ma.ended, mb.ended) << "block " << i;
            ASSERT_NEAR(ma.clipFrame, mb.clipFrame, 1e-6) << "block " << i;
        }
    }
}

}  // namespace
