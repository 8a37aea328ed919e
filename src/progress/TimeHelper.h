#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "common/MulticastEvent.h"
#include "engine/core/World.h"

// The daily gift's clock: the reference time (the moment of the last collection, stored
// under the plain key "GiftDaily" as the decimal count of milliseconds since 1970-01-01
// 00:00 local wall time) and the counts of hours and seconds since then.
class TimeHelper {
public:
    // A local wall-clock date and time, to the millisecond.
    using DateTime = std::chrono::local_time<std::chrono::milliseconds>;

    // Hour boundaries crossed since the reference time (raised by CheckGiftDaily).
    static MulticastEvent<int32_t>& onGiftDailyHourChanged() { return engine::CurrentWorld().Get<HourEvent>().event; }

    // The device's local date and time now (engine::Device's clock in its time zone).
    static DateTime CurrentTime();

    // Reading with nothing stored (or a stored text that is not a time) stores now first.
    static DateTime OldDaily();
    // Stores the value and flushes the preferences at once.
    static void SetOldDaily(DateTime value);

    // Raises onGiftDailyHourChanged with the hour boundaries crossed from the reference time
    // to now, when above 0. A reference time in the future (the clock was set back) counts
    // as 0: the gift waits until the clock passes it again.
    static void CheckGiftDaily();

    // Whole hours between the two times cut down to the hour; whole seconds between the
    // two times cut down to the second. Both throw std::invalid_argument
    // "from must not be after to" when `from` is later than `to`.
    static int64_t HourStrikesBetween(DateTime from, DateTime to);
    static int64_t SecondStrikesBetween(DateTime from, DateTime to);

    static bool IsEmpty(const std::string& str) { return str.empty(); }

    static std::string ToText(DateTime value);
    static std::optional<DateTime> FromText(const std::string& text);

private:
    struct HourEvent {
        MulticastEvent<int32_t> event;
    };
};
