#include "engine/audio/DeviceClock.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kWindowSec = 1.0;
// When the newest stamps all sit this far behind the filtered line, the device really has
// shifted (an underrun, a resumed stream): start the line again from them.
constexpr double kShiftSec = 0.004;
constexpr size_t kShiftCount = 6;
}  // namespace

DeviceClock::DeviceClock(int sampleRate, int bufferFrames, double latencySec)
    : m_rate(sampleRate), m_bufferFrames(bufferFrames), m_latencyFrames(latencySec * sampleRate) {}

void DeviceClock::OnCallback(int64_t handedBefore, int frames, double nowSec) {
    const double offset = nowSec - static_cast<double>(handedBefore) / m_rate;
    m_window.push_back({nowSec, offset});
    while (m_window.size() > 1 && m_window.front().nowSec < nowSec - kWindowSec) m_window.pop_front();
    double minOffset = m_window.front().offsetSec;
    for (const auto& s : m_window) minOffset = std::min(minOffset, s.offsetSec);
    if (m_window.size() > kShiftCount) {
        bool shifted = true;
        for (size_t i = m_window.size() - kShiftCount; i < m_window.size(); ++i)
            shifted = shifted && m_window[i].offsetSec > minOffset + kShiftSec;
        if (shifted) {
            m_window.erase(m_window.begin(), m_window.end() - static_cast<std::ptrdiff_t>(kShiftCount));
            minOffset = m_window.front().offsetSec;
            for (const auto& s : m_window) minOffset = std::min(minOffset, s.offsetSec);
        }
    }
    m_minOffset = minOffset;
    m_handed = handedBefore + frames;
    m_any = true;
}

double DeviceClock::PlayedFrames(double nowSec) const {
    if (!m_any) return 0;
    const double estimate = (nowSec - m_minOffset) * m_rate - m_bufferFrames - m_latencyFrames;
    // A stalled device (no callbacks) cannot have played what it was never given.
    const double ceiling = static_cast<double>(m_handed) - m_latencyFrames;
    return std::clamp(estimate, 0.0, std::max(0.0, ceiling));
}

}  // namespace engine
