/*
 * WAV files built in memory and compressed fixtures read from disk go through AudioClip::Decode,
 * and the tests compare the clip's rate, channels, length and samples with what went in. Damaged
 * input has to give no clip and a filled error string, both directly and through the loader's
 * worker. The last test renders by hand against a fake clock, and it starts the 48 kHz output
 * before decoding because the clip is expected to come out at that output's rate.
 */
#include <chrono>
#include <cstring>
#include <thread>

#include "AudioFixture.h"
#include "engine/audio/AudioClipLoader.h"

using engine::AudioClip;

namespace {

// A canonical PCM WAV file, written by hand.
std::vector<uint8_t> MakeWav(int rate, int channels, int bits, const std::vector<int>& samples) {
    std::vector<uint8_t> out;
    // WAV numbers are little-endian, so the lowest byte goes first: 8000 (0x1F40) is written as 40
    // 1F 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // The samples are interleaved, so their count already covers every channel: six 16-bit values
    // make 12 bytes whether mono or stereo.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * static_cast<size_t>(bits / 8));
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own eight bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36, so 12 data bytes give 48.
    u32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    // Format tag 1 means uncompressed PCM, whose fmt body is the 16 bytes announced just before.
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 8000 Hz stereo at 16 bits gives 32000 and 4.
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    // Any depth other than 8 is written as two bytes, so bits must be 8 or 16 to agree with
    // dataBytes. 8-bit values are taken as already unsigned, with silence at 128.
    for (int s : samples) {
        if (bits == 8)
            out.push_back(static_cast<uint8_t>(s));
        else
            u16(static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return out;
}

// Largest distance from zero over the interleaved samples, 0 for an empty clip. For a sine this is
// its amplitude, so a lossy decode can be checked for level without comparing samples.
int16_t Peak(const AudioClip& clip) {
    int peak = 0;
    for (int16_t s : clip.pcm()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<int16_t>(peak);
}

class AudioClipTest : public AudioTest {};

TEST_F(AudioClipTest, HandMadeWavDecodesToTheSamplesWritten) {
    auto stereo = AudioClip::Decode(MakeWav(8000, 2, 16, {100, -100, 32767, -32768, 0, 5}), "s");
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->frequency(), 8000);
    EXPECT_EQ(stereo->channels(), 2);
    // samples() counts frames, not values: six values over two channels are 3.
    EXPECT_EQ(stereo->samples(), 3);
    EXPECT_EQ(stereo->pcm(), (std::vector<int16_t>{100, -100, 32767, -32768, 0, 5}));
    EXPECT_FLOAT_EQ(stereo->length(), 3.0f / 8000);
    EXPECT_EQ(stereo->name(), "s");

    // 8-bit WAV is unsigned around 128 and comes out as signed 16-bit.
    auto mono8 = AudioClip::Decode(MakeWav(11025, 1, 8, {128, 255, 0}));
    ASSERT_TRUE(mono8);
    ASSERT_EQ(mono8->samples(), 3);
    EXPECT_EQ(mono8->pcm()[0], 0);
    // 255 lies 127 steps above the middle, and 127 * 256 = 32512.
    EXPECT_GT(mono8->pcm()[1], 32000);
    EXPECT_EQ(mono8->pcm()[2], -32768);
}

TEST_F(AudioClipTest, CompressedFixturesDecodeToTheirTone) {
    // Both fixtures are half a second of a 440 Hz sine at amplitude 12000.
    struct Case {
        const char* file;
        AudioClip::Format format;
        int rate, channels;
    };
    for (auto c : {Case{"sine-mono-22050.mp3", AudioClip::Format::Mp3, 22050, 1},
                   Case{"sine-stereo-44100.ogg", AudioClip::Format::Ogg, 44100, 2}}) {
        SCOPED_TRACE(c.file);
        const auto bytes = ReadFixture(c.file);
        // ReadFixture gives an empty vector when the file cannot be opened, so a missing fixture
        // fails here and not as a decoding error.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(AudioClip::DetectFormat(bytes), c.format);
        std::string error;
        auto clip = AudioClip::Decode(bytes, c.file, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_EQ(clip->channels(), c.channels);
        // MP3 adds encoder delay and padding of a frame or two.
        EXPECT_NEAR(clip->length(), 0.5, 0.11);
        EXPECT_NEAR(Peak(*clip), 12000, 2000);
    }
}

TEST_F(AudioClipTest, BrokenBytesAreRefusedWithAReason) {
    // The whole file is 44 header bytes and 6 data bytes, so the 30-byte cut below ends inside the
    // fmt chunk.
    auto wav = MakeWav(8000, 1, 16, {1, 2, 3});
    std::vector<uint8_t> junkAfterId3 = {'I', 'D', '3'};
    // The tag makes the bytes look like an MP3, but a frame starts with 0xFF and the 0x55 filling
    // holds none.
    junkAfterId3.resize(3000, 0x55);
    std::vector<uint8_t> oggHeaderOnly = ReadFixture("sine-stereo-44100.ogg");
    oggHeaderOnly.resize(60);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"wav cut inside its header", std::vector<uint8_t>(wav.begin(), wav.begin() + 30)},
        {"wav without samples", MakeWav(8000, 1, 16, {})},
        {"ID3 tag then junk", junkAfterId3},
        {"ogg cut after its first page header", oggHeaderOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(AudioClip::Decode(c.bytes, c.name, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(AudioClipTest, ACutOffMp3KeepsTheAudioBeforeTheCut) {
    auto bytes = ReadFixture("sine-mono-22050.mp3");
    // MP3 is a run of short frames, so half the bytes hold about half of the 0.5 s; the wide
    // bounds allow for padding and the broken last frame.
    bytes.resize(bytes.size() / 2);
    auto clip = AudioClip::Decode(bytes);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 0.1);
    EXPECT_LT(clip->length(), 0.4);
}

TEST_F(AudioClipTest, LoaderDecodesOnAWorkerAndReportsFailures) {
    auto good = engine::AudioClipLoader::Start(ReadFixture("sine-stereo-44100.ogg"), "ogg");
    auto bad = engine::AudioClipLoader::Start({'n', 'o', 'p', 'e'});
    // The deadline ends the polling if a worker never finishes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((!good->isDone() || !bad->isDone()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(good->clip());
    EXPECT_EQ(good->clip()->name(), "ogg");
    EXPECT_TRUE(good->error().empty());
    EXPECT_FALSE(bad->clip());
    EXPECT_FALSE(bad->error().empty());
    // Dropping a loader that is still running waits for it instead of leaving a dangling worker.
    engine::AudioClipLoader::Start(ReadFixture("sine-mono-22050.mp3")).reset();
}

}  // namespace

// A 44.1 kHz song on a 48 kHz output: decoded once through the sinc resampler, then mixed
// sample for sample. What the mixer hands the device must match the ideal resample (the
// same tone computed at 48 kHz) to better than 60 dB across the band players hear.
TEST_F(AudioClipTest, AClipAtAnotherRateIsResampledCleanlyAtDecode) {
    double fakeNow = 10;
    // The lambda reads fakeNow by reference, so adding to the variable moves the system's clock.
    engine::AudioSystem::InitManual(48000, 4800, 0, [&] { return fakeNow; });
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kAmp = 0.5 * 32767;
    for (double hz : {20.0, 1000.0, 8000.0, 12000.0, 16000.0}) {
        SCOPED_TRACE(hz);
        std::vector<int> samples(44100);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int>(std::lround(kAmp * std::sin(2 * kPi * hz * static_cast<double>(i) / 44100)));
        auto clip = AudioClip::Decode(MakeWav(44100, 1, 16, samples), "tone");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->frequency(), 48000);
        EXPECT_NEAR(static_cast<double>(clip->samples()), 48000, 2);

        auto* source = NewSource();
        source->SetClip(clip);
        source->Play();
        std::vector<float> out(2 * 48000);
        for (int block = 0; block < 10; ++block) {
            engine::AudioSystem::RenderManual(out.data() + block * 2 * 4800, 4800);
            // 4800 frames at 48 kHz last 0.1 s, so the clock keeps pace with the rendered audio.
            fakeNow += 0.1;
        }
        // The filter's run-in at either end is not what a song sounds like.
        double signal = 0, error = 0;
        for (int i = 2400; i < 48000 - 2400; ++i) {
            const double want = kAmp * std::sin(2 * kPi * hz * i / 48000);
            // The output is interleaved stereo, so index i * 2 is the left side of frame i.
            const double got = static_cast<double>(out[static_cast<size_t>(i) * 2]) * 32768;
            signal += want * want;
            error += (got - want) * (got - want);
        }
        // Both sums are powers, hence the factor 10: 60 dB is a ratio of a million, or an error of
        // a thousandth of the amplitude.
        EXPECT_GT(10 * std::log10(signal / error), 60.0);
        // Without this the old source would stay in the scene while the next tone is measured.
        engine::DestroyImmediate(source->gameObject());
    }
}
