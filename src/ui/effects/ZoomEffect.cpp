/*
 * Starts one endless yoyo tween whose end is _ratio on each axis, whatever the starting scale.
 */
#include "ui/effects/ZoomEffect.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

void ZoomEffect::Start() {
    engine::Tweens::Scale(transform(), engine::Vector3{1, 1, 1} * _ratio, _duration)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetId(gameObject());
}
