/*
 * Builds colour tweens whose getter and setter hold a Ref to the image instead of a bare pointer,
 * so with the image gone a read gives a default colour and a write does nothing. Loops and ids are
 * left to the caller.
 */
#include "ui/effects/EffectTweens.h"

#include "engine/core/Ref.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace EffectTweens {

namespace {
std::function<engine::Color()> Getter(engine::Ref<engine::Image> ref) {
    return [ref] { return ref ? ref->color() : engine::Color{}; };
}
std::function<void(engine::Color)> Setter(engine::Ref<engine::Image> ref) {
    return [ref](engine::Color c) {
        if (engine::Image* i = ref.Get()) i->SetColor(c);
    };
}
}  // namespace

engine::Tween ColorOf(engine::Image* image, engine::Color end, float durationSec) {
    return engine::Tweens::ColorTo(Getter(image), Setter(image), end, durationSec).SetTarget(image);
}

engine::Tween AlphaOf(engine::Image* image, float endAlpha, float durationSec) {
    return engine::Tweens::Fade(Getter(image), Setter(image), endAlpha, durationSec).SetTarget(image);
}

}  // namespace EffectTweens
