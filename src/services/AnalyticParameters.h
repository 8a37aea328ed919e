#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

// One analytics event parameter. The width of an integer matters to the analytics SDK leg:
// a 32-bit one travels as text, a 64-bit one as an integer.
using AnalyticValue = std::variant<std::string, int32_t, int64_t, float, double>;
// An event's parameters by name.
using AnalyticParameters = std::map<std::string, AnalyticValue>;

// The text form of a parameter value (numbers in their shortest round-trip form).
std::string AnalyticValueText(const AnalyticValue& value);
