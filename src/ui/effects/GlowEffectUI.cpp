/*
 * Runs two endless tweens of equal length, one for colour and one for size; without an image only
 * the size one runs.
 */
#include "ui/effects/GlowEffectUI.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "ui/effects/EffectTweens.h"

void GlowEffectUI::Start() {
    if (auto* image = GetComponent<engine::Image>())
        EffectTweens::ColorOf(image, engine::Color{1, 1, 1, _alpha}, _duration)
            .SetLoops(-1, engine::LoopType::Restart)
            .SetId(gameObject());
    // The end is _scale on each axis, not a multiple of the object's current scale.
    engine::Tweens::Scale(transform(), engine::Vector3{1, 1, 1} * _scale, _duration)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetId(gameObject());
}
