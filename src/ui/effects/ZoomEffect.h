#pragma once

#include "engine/core/Component.h"

// A slow pulse: its object grows to `_ratio` and back, for as long as it lives. Scaled time.
class ZoomEffect : public engine::Component {
public:
    float _ratio = 1.3f;
    float _duration = 1.f;
    void Start() override;
};
