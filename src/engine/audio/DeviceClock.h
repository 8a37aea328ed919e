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
    // The output's own word, where it gives one: asked at `requestSec`, answered at
    // `replySec`, `queuedSec` of what it had been given was still to be heard. A driver
    // passes the newest callback's frames on as the output asks for them, at the output's
    // pace, so what the output has been given is taken as the frames before that callback
    // plus the time since it. While there are reports, a line through the last sixteen
    // seconds' places the clock instead of the callbacks: it knows what the callbacks
    // cannot (a server that holds less, or more, than one device buffer; a Bluetooth sink
    // holds a fifth of a second; a driver that fills a second ahead as it starts). A report
    // whose round trip is slow, or overlaps a callback, is dropped.
    void OnQueueReport(double requestSec, double replySec, double queuedSec);
    // Frames the listener has heard by `nowSec`, fractional, never past what was handed.
    double PlayedFrames(double nowSec) const;
    // How far the queue reports moved the model, in seconds (positive: heard later).
    double queueCorrectionSec() const;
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
    int m_lastFrames = 0;  // handed by the newest callback
    bool m_any = false;
    std::deque<Stamp> m_window;
    double m_minOffset = 0;
    double ModelOffset() const;
    void FitReports();
    double ReportOffsetAt(double atSec) const;
    struct Report {
        double atSec;
        double heardOffsetSec;  // when frame 0 was heard, by this report
    };
    std::deque<Report> m_reports;
    // The reports' line: when frame 0 was heard, as seen at `atSec`.
    double m_lineAt = 0;
    double m_lineOffset = 0;
    double m_lineSlope = 0;
};

}  // namespace engine
