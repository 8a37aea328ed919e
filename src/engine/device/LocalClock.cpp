/*
 * Gives local wall-clock time from a replaceable source or, without one, from the system clock; a
 * mutex guards the source and is held while it runs, so a source must not call back into this
 * class.
 */
#include "engine/device/LocalClock.h"

#include <ctime>
#include <mutex>

namespace engine {

namespace {
std::mutex g_mutex;
std::function<LocalClock::TimePoint()> g_source;
}  // namespace

LocalClock::TimePoint LocalClock::Now() {
    {
        std::lock_guard guard(g_mutex);
        if (g_source) return g_source();
    }
    using namespace std::chrono;
    const auto utc = time_point_cast<milliseconds>(system_clock::now());
    const std::time_t secs = system_clock::to_time_t(utc);
    std::tm local{};
    localtime_r(&secs, &local);
    // The offset is the one in force at this instant: 12:00:00.250 UTC with tm_gmtoff 7200 gives
    // 14:00:00.250.
    return TimePoint{utc.time_since_epoch() + seconds{local.tm_gmtoff}};
}

void LocalClock::SetSource(std::function<TimePoint()> source) {
    std::lock_guard guard(g_mutex);
    g_source = std::move(source);
}

}  // namespace engine
