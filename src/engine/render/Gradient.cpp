/*
 * Looks up a value by finding the first key at or past t and blending from the key before it,
 * which needs keys in ascending order.
 */
#include "engine/render/Gradient.h"

namespace engine {

Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.1 / 0.4 = 0.25.
            float f = span > 0 ? (t - keys[i - 1].first) / span : 1.f;
            return Color::Lerp(keys[i - 1].second, keys[i].second, f);
        }
    }
    return keys.back().second;
}

float FloatCurve::Evaluate(float t) const {
    if (keys.empty()) return 1.f;
    // If two keys share a position, the earlier one answers at exactly that position and the later
    // one just past it.
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            float f = span > 0 ? (t - keys[i - 1].first) / span : 1.f;
            return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * f;
        }
    }
    return keys.back().second;
}

}  // namespace engine
