/*
 * Gathers frame times in seconds for the current world and condenses them into percentiles, a
 * maximum and a share over budget. Start discards earlier samples and switches recording on; Add
 * ignores frames while it is off. Summarize sorts its own copy, so the recorded order survives a
 * report.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/World.h"

namespace engine {

FrameStats::State& FrameStats::S() { return CurrentWorld().Get<State>(); }

void FrameStats::Start(double budgetSec) {
    State& s = S();
    s.active = true;
    s.budgetSec = budgetSec;
    s.frames.clear();
    // A quarter of an hour at 60 fps without moving.
    s.frames.reserve(60 * 60 * 15);
}

bool FrameStats::active() { return S().active; }

void FrameStats::Add(double frameSec) {
    State& s = S();
    if (s.active) s.frames.push_back(frameSec);
}

FrameStats::Summary FrameStats::Summarize() { return Summarize(S().frames, S().budgetSec); }

FrameStats::Summary FrameStats::Summarize(std::vector<double> frameSec, double budgetSec) {
    Summary out;
    out.budgetMs = budgetSec * 1000.0;
    out.frames = frameSec.size();
    // Leaves before back() and the division by the frame count, neither of which works on an empty
    // list.
    if (frameSec.empty()) return out;
    std::sort(frameSec.begin(), frameSec.end());
    auto rank = [&](double p) {
        const auto n = static_cast<double>(frameSec.size());
        // Nearest rank, counted from 1: with 150 frames, 0.99 gives 148.5, rounded up to 149, so
        // index 148. The result is a time that was really measured, not an interpolation.
        const size_t i = static_cast<size_t>(std::max(1.0, std::ceil(p * n))) - 1;
        return frameSec[std::min(i, frameSec.size() - 1)] * 1000.0;
    };
    out.p50Ms = rank(0.50);
    out.p99Ms = rank(0.99);
    out.maxMs = frameSec.back() * 1000.0;
    // A frame exactly on budget is not over it: 10, 16, 20 and 30 ms against 16 ms give 2 of 4,
    // stored as 0.5. Report turns that into a percentage.
    const auto over = frameSec.end() - std::upper_bound(frameSec.begin(), frameSec.end(), budgetSec);
    out.overBudget = static_cast<double>(over) / static_cast<double>(frameSec.size());
    return out;
}

std::string FrameStats::Report() {
    const Summary s = Summarize();
    if (s.frames == 0) return "frame-stats: no frames timed";
    char line[200];
    std::snprintf(line, sizeof line,
                  "frame-stats: %zu frames, p50 %.2f ms, p99 %.2f ms, max %.2f ms, %.1f %% over the %.1f ms budget",
                  s.frames, s.p50Ms, s.p99Ms, s.maxMs, s.overBudget * 100.0, s.budgetMs);
    return line;
}

}  // namespace engine
