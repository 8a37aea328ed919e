#pragma once

#include <chrono>

#include "engine/core/World.h"

// When main began, kept in the run's world, for the start-up timing line.
struct StartupTiming {
    std::chrono::steady_clock::time_point mainBegan = std::chrono::steady_clock::now();

    // main calls it first; later calls read the same moment.
    static StartupTiming& Get() { return engine::CurrentWorld().Get<StartupTiming>(); }
    double MsSinceMain() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mainBegan).count();
    }
};
