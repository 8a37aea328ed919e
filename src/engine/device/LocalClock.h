#pragma once

#include <chrono>
#include <functional>

namespace engine {

// The device's local wall-clock date and time (what the player's clock shows), to the
// millisecond. Static; the one place game code gets "now" from. Tests replace the source
// with SetSource and put it back with SetSource(nullptr).
class LocalClock {
public:
    using TimePoint = std::chrono::local_time<std::chrono::milliseconds>;

    static TimePoint Now();
    static void SetSource(std::function<TimePoint()> source);
};

}  // namespace engine
