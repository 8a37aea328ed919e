#pragma once

#include "ui/effects/AutoDestroyBehaviour.h"

// Destroys its object `_delay` seconds (scaled) after it starts.
class AutoDestroy : public AutoDestroyBehaviour {
public:
    float _delay = 1.f;
    void Start() override;
};
