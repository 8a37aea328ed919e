/*
 * Turns elapsed time into a position along a path, a fall or a jump arc. The start methods store
 * the shape, the duration and the completion, and Sample maps a fraction from 0 to 1 onto the
 * shape. Step adds up frame time and runs the completion itself. Movements on the level clock are
 * read with SampleAt, which changes nothing, so the caller must call Finish once it reports the
 * end.
 */
#include "gameplay/ObstacleMotion.h"

#include <algorithm>

void ObstacleMotion::StartPath(const std::vector<engine::Vector3>& points, float durationSec,
                               std::function<void()> onComplete) {
    m_kind = Kind::Path;
    m_points = points;
    // Running length up to each point: segments of 3 and 4 units give 0, 3, 7. Sample relies on
    // this having one entry per point.
    m_cumulative.assign(points.size(), 0.f);
    for (size_t i = 1; i < points.size(); ++i)
        m_cumulative[i] = m_cumulative[i - 1] + engine::Vector3::Distance(points[i - 1], points[i]);
    m_elapsed = 0;
    m_duration = durationSec;
    m_onComplete = std::move(onComplete);
    m_onClock = false;
}

void ObstacleMotion::StartFall(engine::Vector3 from, float distance, float durationSec,
                               std::function<void()> onComplete) {
    m_kind = Kind::Fall;
    m_from = from;
    m_to = {from.x, from.y - distance, from.z};
    m_elapsed = 0;
    m_duration = durationSec;
    m_onComplete = std::move(onComplete);
    m_onClock = false;
}

void ObstacleMotion::StartPathAt(const std::vector<engine::Vector3>& points, float durationSec, float startClock,
                                 std::function<void()> onComplete) {
    // Has to come first, since StartPath turns m_onClock off.
    StartPath(points, durationSec, std::move(onComplete));
    m_onClock = true;
    m_startClock = startClock;
    m_endClock = startClock + durationSec;
}

void ObstacleMotion::StartFallAt(engine::Vector3 from, float distance, float durationSec, float startClock,
                                 std::function<void()> onComplete) {
    StartFall(from, distance, durationSec, std::move(onComplete));
    m_onClock = true;
    m_startClock = startClock;
    m_endClock = startClock + durationSec;
}

void ObstacleMotion::StartJump(engine::Vector3 from, engine::Vector3 to, float height, float durationSec,
                               std::function<void()> onComplete) {
    m_kind = Kind::Jump;
    m_from = from;
    m_to = to;
    m_height = height;
    m_elapsed = 0;
    m_duration = durationSec;
    m_onComplete = std::move(onComplete);
    m_onClock = false;
}

// Leaves the pause flag and m_endClock untouched, so a chain can still read where the last clock
// movement ended.
void ObstacleMotion::Kill() {
    m_kind = Kind::None;
    m_onComplete = nullptr;
    m_points.clear();
    m_cumulative.clear();
}

engine::Vector3 ObstacleMotion::Sample(float t) const {
    switch (m_kind) {
        case Kind::Path: {
            if (m_points.empty()) return {};
            const float total = m_cumulative.back();
            // A single point, or points that all coincide, has no length to travel, so the
            // position is the last point.
            if (total <= 0 || m_points.size() == 1) return m_points.back();
            const float d = total * t;
            // Finds the first point beyond distance d. With lengths 0, 3, 7 and t = 0.5, d is 3.5,
            // i is 2 and u is 0.5 / 4 = 0.125 of the second segment.
            auto it = std::upper_bound(m_cumulative.begin(), m_cumulative.end(), d);
            size_t i = static_cast<size_t>(std::distance(m_cumulative.begin(), it));
            // Reached at t = 1, where d equals the total and no entry is greater.
            if (i >= m_points.size()) return m_points.back();
            if (i == 0) return m_points.front();
            const float seg = m_cumulative[i] - m_cumulative[i - 1];
            const float u = seg > 0 ? (d - m_cumulative[i - 1]) / seg : 1.f;
            return engine::Vector3::Lerp(m_points[i - 1], m_points[i], u);
        }
        case Kind::Fall: return engine::Vector3::Lerp(m_from, m_to, t);
        case Kind::Jump: {
            engine::Vector3 p = engine::Vector3::Lerp(m_from, m_to, t);
            // The factor 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so the peak is exactly
            // m_height above the line.
            p.y += m_height * 4.f * t * (1.f - t);
            return p;
        }
        case Kind::None: break;
    }
    return {};
}

bool ObstacleMotion::SampleAt(float clock, engine::Vector3& out) const {
    const float elapsed = clock - m_startClock;
    // Clamping holds the first position before the start time and the last one after the end. A
    // duration of zero goes straight to the end.
    const float t = m_duration > 0 ? std::clamp(elapsed / m_duration, 0.f, 1.f) : 1.f;
    out = Sample(t);
    return elapsed >= m_duration;
}

engine::Vector3 ObstacleMotion::VelocityAt(float clock) const {
    if (!OnClock() || !(m_duration > 0)) return {};
    const float t = std::clamp((clock - m_startClock) / m_duration, 0.f, 1.f);
    constexpr float kStep = 1e-3f;
    // Central difference over 0.002 of the movement; at either end one side is cut off and b - a
    // shrinks to 0.001, which the division takes into account.
    const float a = std::max(0.f, t - kStep), b = std::min(1.f, t + kStep);
    return (Sample(b) - Sample(a)) / ((b - a) * m_duration);
}

void ObstacleMotion::Finish() {
    // The completion is moved out and the state reset before the call, because it may start the
    // next movement; resetting afterwards would wipe that one out.
    auto done = std::move(m_onComplete);
    m_kind = Kind::None;
    m_onComplete = nullptr;
    if (done) done();
}

bool ObstacleMotion::Step(float dt, engine::Vector3& out) {
    // Clock movements are refused here, so frame time cannot advance them too.
    if (m_kind == Kind::None || m_paused || m_onClock) return false;
    m_elapsed += dt;
    const float t = m_duration > 0 ? std::min(m_elapsed / m_duration, 1.f) : 1.f;
    out = Sample(t);
    if (t >= 1.f) {
        auto done = std::move(m_onComplete);
        m_kind = Kind::None;
        m_onComplete = nullptr;
        if (done) done();
    }
    return true;
}
