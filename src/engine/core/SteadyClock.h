#pragma once

#include <chrono>

namespace engine {

// Monotonic seconds: the one clock the audio callbacks, the output's queue reports and the
// tools that check them all stamp with, so their stamps compare.
inline double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
