/*
 * Turns one event parameter into text, whichever of the variant's types it holds.
 */
#include "services/AnalyticParameters.h"

#include <charconv>

std::string AnalyticValueText(const AnalyticValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else {
                // Every output fits: an int64_t needs at most 20 characters and a double 24.
                // to_chars writes no terminator, so res.ptr gives the end.
                char buf[40];
                auto res = std::to_chars(buf, buf + sizeof buf, v);
                return std::string(buf, res.ptr);
            }
        },
        value);
}
