/*
 * Pushes constant-valued stereo frames through AudioStream, alone and beside a clip voice in
 * AudioMixer, so each output sample can be worked out by hand. The tests cover running dry, a full
 * buffer, cancelling a wait, and ducking.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioStream.h"

namespace {

std::vector<float> Constant(size_t frames, float value) { return std::vector<float>(frames * 2, value); }

TEST(AudioStreamTest, StreamedFramesReachTheMixerOutputAndTheHeardPositionFollowsTheDevice) {
    engine::AudioMixer mixer(48000, 256, 0);
    auto stream = std::make_shared<engine::AudioStream>(48000, 1000);
    const auto half = Constant(600, 0.5f);
    EXPECT_EQ(stream->Write(half.data(), 600), 600u);
    mixer.AddStream(stream);
    std::vector<float> out(2 * 256);
    mixer.Render(out.data(), 256, 0.0);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[511], 0.5f);
    mixer.Render(out.data(), 256, 0.0);
    // Two renders took 512 of the 600 frames, so frame 87 is the last with sound.
    mixer.Render(out.data(), 256, 0.0);  // only 88 frames were left: the rest is silence
    EXPECT_FLOAT_EQ(out[2 * 87], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 88], 0.f);
    EXPECT_TRUE(stream->Starved());
    // Heard positions: within the first buffer, and held at the gap once the sound ran dry.
    EXPECT_DOUBLE_EQ(stream->HeardFrames(100), 100);
    // Device frame 700 lies past the 600 written, so the heard position stops there.
    EXPECT_DOUBLE_EQ(stream->HeardFrames(700), 600);
    stream->EndOfStream();
    EXPECT_TRUE(stream->Drained());
    mixer.RemoveStream(stream);
    mixer.Render(out.data(), 256, 0.0);
    // Only real frames count as read, although 1024 were rendered.
    EXPECT_EQ(stream->readFrames(), 600);
}

TEST(AudioStreamTest, AWriterWaitsForRoomAndCancelWakesIt) {
    engine::AudioStream stream(48000, 100);
    const auto data = Constant(150, 0.1f);
    EXPECT_EQ(stream.Write(data.data(), 150), 100u);  // capacity-bound
    std::vector<float> out(2 * 60);
    // Mixing takes 60 frames out of the full buffer, which is the room the next wait finds.
    stream.MixInto(out.data(), 60, 0, 1.f);
    EXPECT_TRUE(stream.WaitForSpace(50));  // 60 free now
    stream.Cancel();
    // Only 60 frames are free, so without the cancel this would wait for room that nobody makes.
    EXPECT_FALSE(stream.WaitForSpace(100));
}

TEST(AudioStreamTest, DuckingScalesClipVoicesAndLeavesStreamsAlone) {
    engine::AudioMixer mixer(48000, 64, 0);
    // 16384 / 32768 = 0.5 in the float output.
    auto clip = engine::AudioClip::FromPcm(std::vector<int16_t>(2 * 48000, 16384), 48000, 2);
    mixer.Start(clip, 0, -1, 1.f, false, true);
    std::vector<float> out(2 * 64);
    mixer.Render(out.data(), 64, 0.0);
    EXPECT_NEAR(out[10], 0.5f, 1e-4);
    mixer.SetDuck(0.2f);
    auto stream = std::make_shared<engine::AudioStream>(48000, 1000);
    const auto tenth = Constant(64, 0.25f);
    stream->Write(tenth.data(), 64);
    mixer.AddStream(stream);
    mixer.Render(out.data(), 64, 0.0);
    // The clip falls to 0.1 and the stream keeps its 0.25, giving 0.35.
    EXPECT_NEAR(out[10], 0.5f * 0.2f + 0.25f, 1e-4);
    mixer.SetDuck(1.f);
    // The stream's 64 frames went into the previous block, so the clip is heard alone again.
    mixer.Render(out.data(), 64, 0.0);
    EXPECT_NEAR(out[10], 0.5f, 1e-4);
}

}  // namespace
