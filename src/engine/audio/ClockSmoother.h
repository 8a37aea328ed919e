#pragma once

namespace engine {

// Turns the measured play position of a source (good on average, a little noisy) into
// the music clock the game reads: it runs with the monotonic clock, eases towards the
// measurement, snaps only when more than 30 ms off, and never runs backwards. A step of
// more than 3 ms away from the smooth course is logged. One per AudioSource.
class ClockSmoother {
public:
    static constexpr double kSnapSec = 0.030;
    static constexpr double kJumpLogSec = 0.003;

    // An intended discontinuity (play, seek, resume): start over at `timeSec`.
    void Reset(double timeSec);
    // `running`: the measurement is moving (the voice is audible, not paused or ended).
    double Update(double measuredSec, bool running, double nowSec);
    double time() const { return m_time; }

private:
    double m_time = 0;
    double m_lastNow = 0;
    double m_lastLog = -1e9;
    bool m_tracking = false;
};

}  // namespace engine
