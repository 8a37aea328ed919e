#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

// One analytics event parameter: a string, an integer or a floating-point number.
using AnalyticValue = std::variant<std::string, int64_t, double>;
// An event's parameters by name.
using AnalyticParameters = std::map<std::string, AnalyticValue>;

// The text form of a parameter value (numbers in their shortest round-trip form).
std::string AnalyticValueText(const AnalyticValue& value);
