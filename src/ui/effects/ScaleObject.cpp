/*
 * Saves the starting scale, then runs one endless yoyo tween to an absolute 1.2 on each axis.
 */
#include "ui/effects/ScaleObject.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

void ScaleObject::Start() {
    m_scaleOrigin = transform()->localScale();
    engine::Tweens::Scale(transform(), engine::Vector3{1.2f, 1.2f, 1.2f}, 0.5f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetId(gameObject());
}
