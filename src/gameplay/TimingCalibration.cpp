/*
 * Estimates how early or late a player taps against a steady beat. AddTap stores each tap's signed
 * distance to its nearest beat, and Measure finds the median, drops offsets too far from it and
 * takes mean and spread from the rest.
 */
#include "gameplay/TimingCalibration.h"

#include <algorithm>
#include <cmath>

namespace {
// Needs at least one value. Works on a copy because nth_element reorders it.
float Median(std::vector<float> values) {
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    float m = values[mid];
    // With an even count the other middle value is the largest one left of mid: 4, 1, 3, 2 gives
    // (3 + 2) / 2 = 2.5.
    if (values.size() % 2 == 0)
        m = (m + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid))) / 2;
    return m;
}
}  // namespace

void TimingCalibration::AddTap(double clockSec) {
    // Written as a negation so that a NaN beat length is refused too.
    if (!(m_beatSec > 0) || !std::isfinite(clockSec)) return;
    // With a beat of 0.5 s, a tap at 1.6 s rounds to the beat at 1.5 and stores +0.1; one at 1.4 s
    // stores -0.1.
    const double beat = std::round(clockSec / m_beatSec) * m_beatSec;
    m_offsets.push_back(static_cast<float>(clockSec - beat));
}

TimingCalibration::Result TimingCalibration::Measure() const {
    Result r;
    if (m_offsets.empty()) return r;
    const float median = Median(m_offsets);
    std::vector<float> deviations;
    deviations.reserve(m_offsets.size());
    for (float o : m_offsets) deviations.push_back(std::fabs(o - median));
    // 1.4826 x the median absolute deviation estimates the standard deviation of clean
    // taps; three of those is the usual cut for outliers.
    const float tolerance = std::max(kMinToleranceSec, 3.f * 1.4826f * Median(deviations));
    double sum = 0;
    for (float o : m_offsets)
        if (std::fabs(o - median) <= tolerance) {
            sum += o;
            ++r.taps;
        }
    r.dropped = static_cast<int>(m_offsets.size()) - r.taps;
    // Avoids dividing by zero below.
    if (r.taps == 0) return r;
    r.meanSec = static_cast<float>(sum / r.taps);
    // A second pass, since the spread needs the finished mean; it applies the same cut, so both
    // cover the same taps.
    double squares = 0;
    for (float o : m_offsets)
        if (std::fabs(o - median) <= tolerance) squares += (o - r.meanSec) * (o - r.meanSec);
    r.spreadSec = static_cast<float>(std::sqrt(squares / r.taps));
    r.valid = r.taps >= kMinTaps;
    return r;
}
