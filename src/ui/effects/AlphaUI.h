#pragma once

#include "engine/core/Component.h"

// A breathing image: its opacity goes to `_alpha` and back, colour kept, for as long as
// it lives. Scaled time.
class AlphaUI : public engine::Component {
public:
    float _alpha = 0.f;
    float _duration = 1.f;
    void Start() override;
};
