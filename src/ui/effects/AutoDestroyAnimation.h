#pragma once

#include "ui/effects/AutoDestroyBehaviour.h"

// Destroys its object when the animation under it has played once: after `_delay`
// seconds, or, with `_delay` below 0, after the length of the animation playing on track
// 0 plus one physics step. Without an animation it goes at once. Scaled time.
class AutoDestroyAnimation : public AutoDestroyBehaviour {
public:
    float _delay = -1.f;
    void Start() override;
    void Update() override;
};
