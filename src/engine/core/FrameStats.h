#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Wall time of whole frames (App::Frame: update, layout, draw and present; not the pacing
// sleep before it), kept while switched on, summed up at the end of a run. Lives in the
// world so one record spans every App a run makes.
class FrameStats {
public:
    struct Summary {
        size_t frames = 0;
        double p50Ms = 0, p99Ms = 0, maxMs = 0;
        double budgetMs = 0;
        double overBudget = 0;  // share of frames longer than the budget, 0 to 1
    };

    // Starts a fresh record; `budgetSec` is one frame period (1 / fps).
    static void Start(double budgetSec);
    static bool active();
    static void Add(double frameSec);
    static Summary Summarize();
    // One line for the console at exit, or a note that no frame was timed.
    static std::string Report();

    // The summary of any list of frame times (nearest-rank percentiles).
    static Summary Summarize(std::vector<double> frameSec, double budgetSec);

private:
    struct State {
        bool active = false;
        double budgetSec = 0;
        std::vector<double> frames;
    };
    static State& S();
};

}  // namespace engine
