#include "engine/audio/ClockSmoother.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Time constant of the easing: short enough to follow drift and a changed latency within a
// few frames, long enough to average away what is left of the callback jitter.
constexpr double kEaseSec = 0.1;
}  // namespace

void ClockSmoother::Reset(double timeSec) {
    m_time = timeSec;
    m_tracking = false;
}

double ClockSmoother::Update(double measuredSec, bool running, double nowSec) {
    if (!running) {
        m_time = std::max(m_time, measuredSec);
        m_tracking = false;
        return m_time;
    }
    if (!m_tracking) {
        m_tracking = true;
        m_lastNow = nowSec;
        m_time = std::max(m_time, measuredSec);
        return m_time;
    }
    const double dt = std::max(0.0, nowSec - m_lastNow);
    m_lastNow = nowSec;
    const double predicted = m_time + dt;
    const double error = measuredSec - predicted;
    double next = std::abs(error) > kSnapSec ? measuredSec : predicted + error * (1.0 - std::exp(-dt / kEaseSec));
    next = std::max(next, m_time);
    const double jump = next - predicted;
    // Rate-limited: a stalled device would otherwise log every frame.
    if (std::abs(jump) > kJumpLogSec && nowSec - m_lastLog >= 1.0) {
        m_lastLog = nowSec;
        char text[96];
        std::snprintf(text, sizeof text, "music clock jumped by %.1f ms", jump * 1000.0);
        Log::Warning(text);
    }
    m_time = next;
    return m_time;
}

}  // namespace engine
