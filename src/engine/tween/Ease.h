#pragma once

// Easing curves for tweens: EvaluateEase(Ease::OutQuad, t) maps progress t in [0, 1] to eased
// progress (0 -> 0, 1 -> 1; Back and Elastic overshoot in between). A custom curve is any
// EaseFunction with the same contract (Tween::SetEase takes either).

#include <cstdint>
#include <functional>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

using EaseFunction = std::function<float(float)>;

float EvaluateEase(Ease ease, float t);

}  // namespace engine
