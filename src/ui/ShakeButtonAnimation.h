#pragma once

#include "ui/ButtonShake.h"

// The daily-gift button's shake: at rest (before the first shake and after OnStop) the
// button is half transparent; shaking, it is fully shown.
class ShakeButtonAnimation : public ButtonShake {
public:
    void Start() override;
    void OnStop() override;
};
