#pragma once

#include "engine/core/Component.h"

// A glow that keeps swelling: its image brightens to white at `_alpha` while it grows to
// `_scale`, then starts again, for as long as the object lives. Scaled time.
class GlowEffectUI : public engine::Component {
public:
    float _alpha = 1.f;
    float _duration = 0.5f;
    float _scale = 1.3f;
    void Start() override;
};
