/*
 * Advances the scaled and unscaled clocks once per frame and keeps a moving average of present
 * latency.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::BeginFrame(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    S().unscaledDeltaTime = unscaledDt;
    // With a timeScale of 0.5, a frame of 0.016 s advances the scaled time by 0.008 s.
    S().deltaTime = unscaledDt * S().timeScale;
    S().unscaledTime += unscaledDt;
    S().time += S().deltaTime;
    ++S().frameCount;
}

void Time::Reset() {
    S().deltaTime = S().unscaledDeltaTime = 0;
    S().timeScale = 1;
    S().time = S().unscaledTime = S().fixedTime = 0;
    S().frameCount = 0;
    S().inFixedStep = false;
    S().presentLead = 0;
    // Old samples may stay in the array: with a count of 0 they are overwritten before being read.
    S().latencyCount = S().latencyNext = 0;
}

void Time::AddPresentLatency(double seconds) {
    // A frame that stalled says nothing about the next one's present.
    constexpr double kMaxSec = 0.05;
    State& s = S();
    s.latencies[s.latencyNext] = static_cast<float>(seconds < 0 ? 0 : seconds > kMaxSec ? kMaxSec : seconds);
    // A ring of 32: once full, the oldest sample is overwritten.
    s.latencyNext = (s.latencyNext + 1) % s.latencies.size();
    s.latencyCount = s.latencyCount < s.latencies.size() ? s.latencyCount + 1 : s.latencyCount;
    float sum = 0;
    for (size_t i = 0; i < s.latencyCount; ++i) sum += s.latencies[i];
    s.presentLead = sum / static_cast<float>(s.latencyCount);
}

}  // namespace engine
