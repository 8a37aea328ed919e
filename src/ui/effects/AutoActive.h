#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

// Hides its object `_duration` seconds (scaled) after each time it is shown.
class AutoActive : public engine::Component {
public:
    float _duration = 1.f;
    void OnEnable() override;

private:
    engine::Tween m_hide;
};
