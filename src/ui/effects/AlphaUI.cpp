/*
 * Starts one endless yoyo fade, tagged with the object; an object without an image gets none.
 */
#include "ui/effects/AlphaUI.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/effects/EffectTweens.h"

void AlphaUI::Start() {
    if (auto* image = GetComponent<engine::Image>())
        EffectTweens::AlphaOf(image, _alpha, _duration).SetLoops(-1, engine::LoopType::Yoyo).SetId(gameObject());
}
