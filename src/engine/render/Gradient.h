#pragma once

#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Colour over 0..1 through keys, linearly between them; constant before the first and
// after the last key. Empty: white. A value type.
struct Gradient {
    std::vector<std::pair<float, Color>> keys;
    Gradient() = default;
    Gradient(Color from, Color to) : keys{{0.f, from}, {1.f, to}} {}
    Color Evaluate(float t) const;
};

// A number over 0..1 through keys, linearly between them. Empty: 1. A value type.
struct FloatCurve {
    std::vector<std::pair<float, float>> keys;
    FloatCurve() = default;
    FloatCurve(float from, float to) : keys{{0.f, from}, {1.f, to}} {}
    float Evaluate(float t) const;
};

// A constant, or a value drawn uniformly between two constants.
struct MinMax {
    float min = 0, max = 0;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant reads as a number
    MinMax(float lo, float hi) : min(lo), max(hi) {}
};

}  // namespace engine
