/*
 * Runs the video decoder over short clips and unusable inputs and checks its pictures, sound,
 * queue limits and error texts. Bytes loads a fixture into memory, and DrainAll acts as both
 * screen and mixer, pulling pictures and samples until the decoder is finished and its sound used
 * up. A worker decodes while the test thread polls, so waits go through WaitFor, which gives up
 * after a time limit. Two parameterised suites share one test body each, one for clips that play
 * and one for inputs that must fail.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/video/VideoDecoder.h"

namespace {

const std::filesystem::path kFixtures =
    std::filesystem::path(STRUMLINE_SHIPPED_ASSETS_DIR) / ".." / "tests" / "engine" / "video" / "fixtures";

// A file that cannot be opened gives an empty vector, not an error, so a wrong name shows up as
// the decoder refusing empty input.
std::vector<uint8_t> Bytes(const std::string& name) {
    std::ifstream in(kFixtures / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls once a millisecond and returns false when time runs out. The condition runs on the calling
// thread and may do work of its own, as it does in DrainAll. The steady clock keeps the limit
// correct if the system time changes.
bool WaitFor(const std::function<bool()>& done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Takes every picture and drains the sound as a mixer would, until the decoder is done.
struct Drained {
    std::vector<engine::VideoFrame> frames;
    int64_t audioFrames = 0;
    float peak = 0;
};
Drained DrainAll(engine::VideoDecoder& d) {
    Drained out;
    std::vector<float> buffer(2 * 512);
    int64_t device = 0;
    // The result is dropped: after a timeout the caller gets whatever was collected so far, so
    // callers check the decoder's status themselves.
    WaitFor([&] {
        // Asking for the next picture at its own time makes it due at once but nothing later, so
        // no picture is skipped and the clip need not play in real time.
        if (auto next = d.NextPts())
            if (auto f = d.TakeDue(*next)) out.frames.push_back(std::move(*f));
        if (auto a = d.audio()) {
            std::fill(buffer.begin(), buffer.end(), 0.f);
            // Adds up what the stream reports as read, not 512 per call, so a call that finds too
            // little sound ready does not inflate the total.
            const int64_t before = a->readFrames();
            a->MixInto(buffer.data(), 512, device, 1.f);
            device += 512;
            out.audioFrames += a->readFrames() - before;
            for (float s : buffer) out.peak = std::max(out.peak, std::abs(s));
        }
        // Sound can still be waiting after the decoder has finished, so both must be done; a
        // silent clip has no audio object to wait for.
        return d.Finished() && (!d.audio() || d.audio()->Drained());
    });
    return out;
}

struct Clip {
    const char* file;
    const char* codec;
    const char* audioCodec;
};

class DecodesClip : public ::testing::TestWithParam<Clip> {};

TEST_P(DecodesClip, EveryPictureInOrderScaledToTheBoxWithItsSoundAtTheMixersRate) {
    const Clip c = GetParam();
    const auto bytes = Bytes(c.file);
    const engine::VideoProbe probe = engine::VideoDecoder::ProbeMemory(bytes);
    ASSERT_TRUE(probe.playable) << probe.error;
    EXPECT_EQ(probe.videoCodec, c.codec);
    EXPECT_EQ(probe.audioCodec, c.audioCodec);
    EXPECT_EQ(probe.hasAudio, std::string(c.audioCodec) != "");
    EXPECT_EQ(probe.width, 96);
    EXPECT_EQ(probe.height, 160);
    EXPECT_NEAR(probe.durationSec, 2.0, 0.1);

    engine::VideoDecoder d;
    // A 48 x 48 box: the 96 x 160 picture fits at 28 x 48 (even sizes).
    d.StartMemory(bytes, {.boxWidth = 48, .boxHeight = 48, .audioRate = 48000});
    const Drained got = DrainAll(d);
    ASSERT_EQ(d.status(), engine::VideoDecoder::Status::Ended) << d.error();
    ASSERT_EQ(got.frames.size(), 20u);
    for (size_t i = 0; i < got.frames.size(); ++i) {
        EXPECT_NEAR(got.frames[i].pts, 0.1 * static_cast<double>(i), 0.01) << i;
        // The height sets the scale: 48 / 160 = 0.3, and 96 x 0.3 = 28.8 comes down to the even
        // 28.
        EXPECT_EQ(got.frames[i].width, 28);
        EXPECT_EQ(got.frames[i].height, 48);
        ASSERT_EQ(got.frames[i].rgba.size(), 28u * 48u * 4u);
        // Byte 3 is the first pixel's alpha, which must be fully opaque.
        EXPECT_EQ(got.frames[i].rgba[3], 255);
    }
    if (probe.hasAudio) {
        // Two seconds at the requested rate are 96000 frames; sound left at another rate would
        // miss the count by more than the 4800 frames allowed.
        EXPECT_NEAR(static_cast<double>(got.audioFrames) / 48000.0, 2.0, 0.1);
        EXPECT_GT(got.peak, 0.05f);  // the tone (an eighth of full scale), not silence
    } else {
        EXPECT_EQ(d.audio(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, DecodesClip,
                         ::testing::Values(Clip{"tone.mp4", "h264", "aac"}, Clip{"tone.webm", "vp9", "opus"},
                                           Clip{"silent.webm", "vp9", ""}));

TEST(VideoDecoderTest, TakeDueGivesTheNewestPictureWhoseTimeHasComeAndDropsTheOlderOnes) {
    engine::VideoDecoder d;
    d.StartMemory(Bytes("silent.webm"), {.maxQueuedFrames = 4});
    ASSERT_TRUE(WaitFor([&] { return d.queuedFrames() == 4; }));
    // Nothing is due before the first picture's time, and asking too early must not use up a
    // picture.
    EXPECT_FALSE(d.TakeDue(-0.05));
    auto f = d.TakeDue(0.25);  // pictures at 0, 0.1, 0.2, 0.3 are queued
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->pts, 0.2, 0.01);
    // Taking 0.2 also discarded 0 and 0.1, so the same time now finds only 0.3, which is not due
    // yet.
    EXPECT_FALSE(d.TakeDue(0.25));
    ASSERT_TRUE(d.NextPts());
    EXPECT_NEAR(*d.NextPts(), 0.3, 0.01);
    // The queue is bounded: the worker waits while it is full.
    ASSERT_TRUE(WaitFor([&] { return d.queuedFrames() == 4; }));
    // Gives a worker that ignored the limit time to queue a fifth picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(d.queuedFrames(), 4u);
    EXPECT_FALSE(d.Finished());
}

TEST(VideoDecoderTest, StoppingAWorkerBlockedOnFullQueuesReturns) {
    auto d = std::make_unique<engine::VideoDecoder>();
    // Room for one picture and a quarter second of sound, with nobody taking either, keeps the
    // worker from reaching the end of the two-second clip.
    d->StartMemory(Bytes("tone.webm"), {.audioRate = 48000, .maxQueuedFrames = 1, .audioBufferSec = 0.25});
    ASSERT_TRUE(WaitFor([&] { return d->queuedFrames() == 1; }));
    d.reset();  // joins; a hang here fails the test by its timeout
}

// The bytes come from a function so that files are read when the test runs, not when the suite is
// registered. The last field is a fragment searched for in the error, so the wording around it may
// change.
struct Bad {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    const char* why;
};

class RefusesCreative : public ::testing::TestWithParam<Bad> {};

TEST_P(RefusesCreative, FailsWithAReasonAndNeverHangs) {
    const Bad& b = GetParam();
    const auto bytes = b.bytes();
    // A clip cut short may still probe as playable, since its start can be intact, so either
    // answer is accepted for that case; the others must be refused here already.
    EXPECT_FALSE(engine::VideoDecoder::ProbeMemory(bytes).playable && std::string(b.name) != "cut off");
    engine::VideoDecoder d;
    d.StartMemory(bytes, {.audioRate = 48000});
    DrainAll(d);
    EXPECT_EQ(d.status(), engine::VideoDecoder::Status::Failed);
    EXPECT_NE(d.error().find(b.why), std::string::npos) << d.error();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusesCreative,
    ::testing::Values(Bad{"empty", [] { return std::vector<uint8_t>{}; }, "container"},
                      Bad{"noise", [] { return std::vector<uint8_t>(4096, 0x5a); }, "container"},
                      Bad{"sound only", [] { return Bytes("sound-only.webm"); }, "no video stream"},
                      Bad{"cut off", [] { return Bytes("cutoff.webm"); }, "ends early"},
                      Bad{"a picture",
                          [] {
                              std::ifstream in(std::filesystem::path(STRUMLINE_TEST_ASSETS_DIR) / "demo" / "pick.png",
                                               std::ios::binary);
                              return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}};
                          },
                          "container"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "cut off" becomes
        // "cut_off".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(VideoDecoderTest, ALoaderThatCannotReadFailsWithItsReason) {
    engine::VideoDecoder d;
    d.Start(
        [](std::string* why) -> std::optional<std::vector<uint8_t>> {
            *why = "cannot read /nowhere.webm";
            return std::nullopt;
        },
        {});
    ASSERT_TRUE(WaitFor([&] { return d.Finished(); }));
    // The loader's own text must come through unchanged, with no general message in its place.
    EXPECT_EQ(d.error(), "cannot read /nowhere.webm");
}

}  // namespace
