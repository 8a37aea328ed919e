/*
 * Keeps the gift's reference time as text in the preferences and turns its distance from the local
 * clock into an hour event. CheckGiftDaily gets the reference from OldDaily, then reads the clock
 * and raises the event with the count from HourStrikesBetween. It does not move a stored
 * reference, so each later check reports the full count again until SetOldDaily stores a new time.
 */
#include "progress/TimeHelper.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "engine/device/Device.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/Keys.h"

using namespace std::chrono;

TimeHelper::DateTime TimeHelper::CurrentTime() {
    const auto now = engine::Device::Now();
    const auto utcMs = time_point_cast<milliseconds>(now).time_since_epoch();
    // local_time carries no zone, so the offset is added here: 12:00 UTC with an offset of 7200
    // gives 14:00.
    return DateTime{utcMs + seconds{engine::Device::UtcOffsetSeconds(now)}};
}

std::string TimeHelper::ToText(DateTime value) { return std::to_string(value.time_since_epoch().count()); }

std::optional<TimeHelper::DateTime> TimeHelper::FromText(const std::string& text) {
    int64_t ms = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    // from_chars stops at the first character that does not fit, so "12a" yields 12 with end short
    // of the text and is refused.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return DateTime{milliseconds{ms}};
}

TimeHelper::DateTime TimeHelper::OldDaily() {
    const std::string stored = engine::PlayerPrefs::GetString(Keys::GiftDaily, "");
    if (!IsEmpty(stored))
        if (auto value = FromText(stored)) return *value;
    const DateTime now = CurrentTime();
    SetOldDaily(now);
    return now;
}

void TimeHelper::SetOldDaily(DateTime value) {
    engine::PlayerPrefs::SetString(Keys::GiftDaily, ToText(value));
    engine::PlayerPrefs::Save();
}

void TimeHelper::CheckGiftDaily() {
    const DateTime from = OldDaily();
    const DateTime to = CurrentTime();
    // Must come before the count, because HourStrikesBetween throws on reversed times.
    if (from > to) return;
    const int64_t hours = HourStrikesBetween(from, to);
    if (hours > 0) onGiftDailyHourChanged().Invoke(static_cast<int32_t>(std::min<int64_t>(hours, INT32_MAX)));
}

int64_t TimeHelper::HourStrikesBetween(DateTime from, DateTime to) {
    if (from > to) throw std::invalid_argument("from must not be after to");
    // Counts boundaries, not elapsed time: 10:59 to 11:01 gives 1, while 11:01 to 11:59 gives 0.
    return (floor<hours>(to) - floor<hours>(from)).count();
}

int64_t TimeHelper::SecondStrikesBetween(DateTime from, DateTime to) {
    if (from > to) throw std::invalid_argument("from must not be after to");
    return (floor<seconds>(to) - floor<seconds>(from)).count();
}
