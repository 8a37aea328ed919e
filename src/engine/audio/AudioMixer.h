#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/SlotPool.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/DeviceClock.h"

namespace engine {

// A playing (or scheduled, or paused) clip inside the mixer. {index, generation}: an id
// of a voice that has been released reads as gone instead of naming its successor.
struct VoiceId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    bool operator==(const VoiceId&) const = default;
};

// Our mixer: sums the voices into interleaved stereo float frames for the device, and
// remembers which clip frame went to which device frame, so that the music clock can say
// what the listener is hearing now rather than what was last mixed. Owned by
// AudioSystem; lives while a device (real, virtual or driven by a test) is open.
// Render runs on the audio thread; everything else on the main thread; one lock.
class AudioMixer {
public:
    AudioMixer(int sampleRate, int bufferFrames, double latencySec);

    // Schedules a voice. `startDeviceFrame` < 0: with the next buffer.
    VoiceId Start(std::shared_ptr<const AudioClip> clip, double startClipFrame, int64_t startDeviceFrame, float volume,
                  bool mute, bool loop);
    void Release(VoiceId id);
    // Pausing rewinds the voice to what the listener heard, so resuming repeats nothing
    // and skips nothing; a seek does the same at any position.
    void SetPaused(VoiceId id, bool paused, double clipFrame);
    void Seek(VoiceId id, double clipFrame);
    void SetGain(VoiceId id, float volume, bool mute);
    void SetLoop(VoiceId id, bool loop);

    // Streams play from the next buffer until removed; the clip ducking leaves them alone.
    void AddStream(std::shared_ptr<AudioStream> stream);
    void RemoveStream(const std::shared_ptr<AudioStream>& stream);
    // Scales every clip voice (music, previews, effects), e.g. under an ad's sound.
    void SetDuck(float gain);
    float duck() const;

    struct Measure {
        bool valid = false;
        bool running = false;  // audible and moving: the clock may advance
        bool ended = false;    // a non-looping clip whose last frame has been heard
        double clipFrame = 0;
    };
    // What the voice sounds like at device frame `playedFrame` (see DeviceClock).
    Measure MeasureAt(VoiceId id, double playedFrame) const;
    // The device clock's view of `nowSec`, in device frames.
    double PlayedFrames(double nowSec) const;
    // The output's report of its queue (DeviceClock::OnQueueReport); any thread.
    void OnQueueReport(double requestSec, double replySec, double queuedSec);
    double queueCorrectionSec() const;

    // The device callback: mixes `frames` stereo frames into `out` (overwriting it) and
    // stamps the device clock with `nowSec`.
    void Render(float* out, int frames, double nowSec);
    // A virtual device that plays exactly what it is handed, with no queue and no latency,
    // and whose output nobody hears: the voices move on without mixing a sample, so that
    // a headless hour costs as little as a headless frame.
    void AdvanceExact(int64_t frames);

    int sampleRate() const { return m_rate; }
    int64_t handedFrames() const;
    size_t voiceCount() const;

private:
    struct Segment {
        int64_t deviceStart;
        int64_t frames;
        double clipStart;
        double step;
    };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0;       // next clip frame to mix
        double startPosition = 0;  // what is heard until the first mixed frame plays
        float volume = 1;
        bool mute = false;
        bool loop = false;
        bool paused = false;
        bool finished = false;
        int64_t startDevice = -1;
        int64_t endDevice = 0;
        std::array<Segment, 16> history{};
        int historyCount = 0;
        int historyHead = 0;  // next slot to write
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void MixVoice(Voice& v, float* out, int frames, int64_t bufferStart);
    void AdvanceVoice(Voice& v, int64_t frames, int64_t bufferStart);
    static void Push(Voice& v, const Segment& s);
    void RenderLocked(float* out, int frames);

    mutable std::mutex m_mutex;
    int m_rate;
    SlotPool<Voice> m_voices;
    std::vector<std::shared_ptr<AudioStream>> m_streams;
    float m_duck = 1.f;
    DeviceClock m_clock;
    int64_t m_handed = 0;
};

}  // namespace engine
