#pragma once

#include <functional>

#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

// The timings and tweens every popup opens and closes with: the content scales up from
// half size while a dark layer fades in behind it. Static; the tweens it returns are the
// caller's to put in a sequence.
class PopupTransition {
public:
    static constexpr float StartScaleFactor = 0.5f;
    static constexpr float ScaleDuration = 0.2f;
    static constexpr float FadeDuration = 0.2f;

    // The open tween: the transform's scale now is the end value; it starts at half of it.
    static engine::Tween ScalePopup(engine::Transform* transform);
    static engine::Tween ScalePopup(engine::Transform* transform, float scale);
    static engine::Tween ScalePopup(engine::Transform* transform, float scale, float duration);
    // Makes the "BG" layer under `parent` (drawn first, over the whole of it) that takes
    // every touch meant for what lies behind, and returns the fade of its black to
    // `backgroundAlpha`. Touching it does nothing; `touchBackgroundCallback` is not attached.
    static engine::Tween FadeBackground(engine::Transform* parent, float backgroundAlpha,
                                        const std::function<void()>& touchBackgroundCallback = nullptr);
};
