#pragma once

#include <cstdint>
#include <deque>

namespace engine {

// Where the sound card is in the stream of frames the mixer has handed it, at any moment.
// Each device callback is stamped with the monotonic clock; the frames played at a stamp
// are those handed before it minus one buffer still queued and the output latency.
// Callbacks only ever run late, so the earliest stamp of the last second (relative to its
// frame count) is the most faithful one: the clock extrapolates from it, which filters
// the audio thread's wake-up jitter. Owned by the mixer; lives with the open device.
// Not thread-safe on its own: the mixer's lock guards it.
class DeviceClock {
public:
    DeviceClock() = default;
    DeviceClock(int sampleRate, int bufferFrames, double latencySec);

    // At the start of a callback that hands frames [handedBefore, handedBefore + frames).
    void OnCallback(int64_t handedBefore, int frames, double nowSec);
    // Frames the listener has heard by `nowSec`, fractional, never past what was handed.
    double PlayedFrames(double nowSec) const;
    int64_t handedFrames() const { return m_handed; }
    int sampleRate() const { return m_rate; }

private:
    struct Stamp {
        double nowSec;
        double offsetSec;  // stamp time minus the handed frames' duration
    };
    int m_rate = 48000;
    double m_bufferFrames = 0;   // queued in the device when a callback runs
    double m_latencyFrames = 0;  // between the device's queue and the speaker
    int64_t m_handed = 0;
    bool m_any = false;
    std::deque<Stamp> m_window;
    double m_minOffset = 0;
};

}  // namespace engine
