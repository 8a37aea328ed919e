#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}

// Tweens of an image's colour that die with the image, for the small effect components.
namespace EffectTweens {

engine::Tween ColorOf(engine::Image* image, engine::Color end, float durationSec);
engine::Tween AlphaOf(engine::Image* image, float endAlpha, float durationSec);

}  // namespace EffectTweens
