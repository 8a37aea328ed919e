#pragma once

#include "engine/core/Math.h"

namespace engine {

// Implemented by components that have a colour (sprites, UI images, texts) so the colour
// and fade tweens (Tweens::ColorTo, Tweens::Fade) can drive them. The component itself
// owns the colour; a tween only reads and writes it while the component is alive.
class Colorable {
public:
    virtual ~Colorable() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
};

}  // namespace engine
