#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"

// The one movement an obstacle runs at a time: along its lane path, a straight fall, or
// the jump arc of its flight after a hit. Linear in time, like the tweens it stands for.
// A movement started with a start time runs on the level clock: its position is a
// function of (clock - start) alone, so frame times and stalls cannot move it off its
// note. One without runs on scaled frame time (Step). Owned by value by an Obstacle;
// Kill() forgets the movement without running its completion.
class ObstacleMotion {
public:
    enum class Kind { None, Path, Fall, Jump };

    // Constant speed along a polyline (straight segments), `durationSec` for its length.
    void StartPath(const std::vector<engine::Vector3>& points, float durationSec, std::function<void()> onComplete);
    // Straight down by `distance` over `durationSec`.
    void StartFall(engine::Vector3 from, float distance, float durationSec, std::function<void()> onComplete);
    // One arc from `from` to `to` peaking `height` above the straight line.
    void StartJump(engine::Vector3 from, engine::Vector3 to, float height, float durationSec,
                   std::function<void()> onComplete);
    // The same two movements on the level clock, begun at clock time `startClock`.
    void StartPathAt(const std::vector<engine::Vector3>& points, float durationSec, float startClock,
                     std::function<void()> onComplete);
    void StartFallAt(engine::Vector3 from, float distance, float durationSec, float startClock,
                     std::function<void()> onComplete);
    void Kill();
    void SetPaused(bool paused) { m_paused = paused; }
    bool Paused() const { return m_paused; }

    // Advances by dt; returns the new position through `out` while a movement runs. Runs
    // the completion (which may start the next movement) when the end is reached.
    bool Step(float dt, engine::Vector3& out);
    // A movement on the level clock: its position at `clock` through `out`; true when the
    // movement has ended by then (Finish() then runs its completion).
    bool SampleAt(float clock, engine::Vector3& out) const;
    void Finish();
    // World units per second of a movement on the clock at `clock` (zero for none).
    engine::Vector3 VelocityAt(float clock) const;
    bool OnClock() const { return m_kind != Kind::None && m_onClock; }
    // Clock time at which the last movement on the clock ends or ended: where the next
    // one of a chain begins.
    float EndClock() const { return m_endClock; }
    bool IsActive() const { return m_kind != Kind::None; }
    Kind kind() const { return m_kind; }
    float elapsed() const { return m_elapsed; }
    float duration() const { return m_duration; }

private:
    engine::Vector3 Sample(float t) const;

    Kind m_kind = Kind::None;
    bool m_paused = false;
    bool m_onClock = false;
    float m_startClock = 0;
    float m_endClock = 0;
    float m_elapsed = 0;
    float m_duration = 0;
    std::vector<engine::Vector3> m_points;
    std::vector<float> m_cumulative;
    engine::Vector3 m_from, m_to;
    float m_height = 0;
    std::function<void()> m_onComplete;
};
