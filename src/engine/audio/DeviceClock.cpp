#include "engine/audio/DeviceClock.h"

#include <algorithm>
#include <vector>

#include "engine/core/LineFit.h"

namespace engine {

namespace {
constexpr double kWindowSec = 1.0;
// When the newest stamps all sit this far behind the filtered line, the device really has
// shifted (an underrun, a resumed stream): start the line again from them.
constexpr double kShiftSec = 0.004;
constexpr size_t kShiftCount = 6;
// A callback this soon before a request may still be writing its predecessor's last frames.
constexpr double kReportGuardSec = 0.002;
constexpr double kReportMaxRoundTripSec = 0.002;
constexpr double kReportWindowSec = 16.0;
constexpr double kReportShiftSec = 0.004;
constexpr size_t kReportShiftCount = 5;
constexpr double kReportKeepSec = 0.001;
constexpr double kReportFitSec = 2.0;  // a shorter run of reports gets their median
constexpr double kReportFitCount = 10;
constexpr double kReportMaxSlope = 0.005;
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
    m_lastFrames = frames;
    m_any = true;
}

void DeviceClock::OnQueueReport(double requestSec, double replySec, double queuedSec) {
    if (!m_any || replySec < requestSec || replySec - requestSec > kReportMaxRoundTripSec) return;
    if (m_window.back().nowSec > requestSec - kReportGuardSec) return;
    const double atSec = 0.5 * (requestSec + replySec);
    const double since = (atSec - m_window.back().nowSec) * m_rate;
    const double given = static_cast<double>(m_handed - m_lastFrames) + std::min<double>(m_lastFrames, since);
    m_reports.push_back({atSec, atSec - (given - queuedSec * m_rate) / m_rate});
    while (m_reports.front().atSec < atSec - kReportWindowSec) m_reports.pop_front();
    FitReports();
    // The output really moved (an underrun, a resumed stream): start again from its newest word.
    if (m_reports.size() > kReportShiftCount) {
        int above = 0;
        int below = 0;
        for (size_t i = m_reports.size() - kReportShiftCount; i < m_reports.size(); ++i) {
            const double line = ReportOffsetAt(m_reports[i].atSec);
            above += m_reports[i].heardOffsetSec > line + kReportShiftSec ? 1 : 0;
            below += m_reports[i].heardOffsetSec < line - kReportShiftSec ? 1 : 0;
        }
        if (above == static_cast<int>(kReportShiftCount) || below == static_cast<int>(kReportShiftCount)) {
            m_reports.erase(m_reports.begin(), m_reports.end() - static_cast<std::ptrdiff_t>(kReportShiftCount));
            FitReports();
        }
    }
}

namespace {
double Median(std::vector<double> v) {
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}
}  // namespace

// A line, not a constant: an output off its nominal rate (a null sink runs about 460 ppm
// fast, Bluetooth and phones by more) moves the reports' offset steadily, and a median of
// the window would lag it by half the window. Reports far from the median are left out.
void DeviceClock::FitReports() {
    std::vector<double> offsets;
    offsets.reserve(m_reports.size());
    for (const auto& r : m_reports) offsets.push_back(r.heardOffsetSec);
    const double median = Median(offsets);
    for (double& o : offsets) o = std::abs(o - median);
    const double keep = std::max(3.0 * Median(offsets), kReportKeepSec);
    m_lineAt = m_reports.back().atSec;
    m_lineOffset = median;
    m_lineSlope = 0;
    if (m_reports.back().atSec - m_reports.front().atSec < kReportFitSec) return;
    LineFit fit;
    for (const auto& r : m_reports)
        if (std::abs(r.heardOffsetSec - median) <= keep) fit.Add(r.atSec - m_lineAt, r.heardOffsetSec - median);
    double slope = 0, intercept = 0;
    if (fit.n < kReportFitCount || !fit.Solve(&slope, &intercept)) return;
    m_lineSlope = std::clamp(slope, -kReportMaxSlope, kReportMaxSlope);
    m_lineOffset = median + fit.InterceptFor(m_lineSlope);
}

double DeviceClock::ReportOffsetAt(double atSec) const { return m_lineOffset + m_lineSlope * (atSec - m_lineAt); }

double DeviceClock::ModelOffset() const { return m_minOffset + (m_bufferFrames + m_latencyFrames) / m_rate; }

double DeviceClock::queueCorrectionSec() const {
    return m_reports.empty() ? 0.0 : ReportOffsetAt(m_lineAt) - ModelOffset();
}

double DeviceClock::PlayedFrames(double nowSec) const {
    if (!m_any) return 0;
    const bool reported = !m_reports.empty();
    const double estimate = (nowSec - (reported ? ReportOffsetAt(nowSec) : ModelOffset())) * m_rate;
    // A stalled device (no callbacks) cannot have played what it was never given.
    const double ceiling = static_cast<double>(m_handed) - (reported ? 0.0 : m_latencyFrames);
    return std::clamp(estimate, 0.0, std::max(0.0, ceiling));
}

}  // namespace engine
