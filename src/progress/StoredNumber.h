#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

// Strict reads of the numbers in a stored record. A value the field cannot hold as it is
// (a fraction or an out-of-range number in an int field, a number beyond float in a float
// field, a bool in either) throws nlohmann::json::exception, so the record is backed up
// and replaced instead of silently changed. Stateless helpers for the records' from_json.
namespace StoredNumber {

[[noreturn]] inline void NotANumber(const nlohmann::ordered_json& j) {
    throw nlohmann::ordered_json::type_error::create(302, std::string("type must be number, but is ") + j.type_name(),
                                                     &j);
}

inline int32_t Int32(const nlohmann::ordered_json& j) {
    if (!j.is_number()) NotANumber(j);
    bool fits = false;
    if (j.is_number_unsigned()) {
        fits = j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    } else if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        fits = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    } else {
        // A whole number written with a fraction part or an exponent reads as that number.
        const double v = j.get<double>();
        fits =
            std::trunc(v) == v && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    }
    if (!fits)
        throw nlohmann::ordered_json::out_of_range::create(406, "the number " + j.dump() + " is not a 32-bit integer",
                                                           &j);
    return j.is_number_float() ? static_cast<int32_t>(j.get<double>()) : static_cast<int32_t>(j.get<int64_t>());
}

// For counts the game only ever raises from 0 (level, gems, experience): a negative one is
// the trace of an overflow or a hand edit, not progress.
inline int32_t Count(const nlohmann::ordered_json& j) {
    const int32_t v = Int32(j);
    if (v < 0) throw nlohmann::ordered_json::out_of_range::create(406, "the count " + j.dump() + " is negative", &j);
    return v;
}

// a + b held at the 32-bit limits instead of wrapping.
inline int32_t AddSaturated(int32_t a, int32_t b) {
    const int64_t sum = int64_t{a} + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

inline float Float(const nlohmann::ordered_json& j) {
    if (!j.is_number()) NotANumber(j);
    const float v = static_cast<float>(j.get<double>());
    // Beyond float it would become infinity, which a save writes as null: the next run
    // would find the whole record unreadable.
    if (!std::isfinite(v))
        throw nlohmann::ordered_json::out_of_range::create(406, "the number " + j.dump() + " is beyond float", &j);
    return v;
}

}  // namespace StoredNumber
