#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

// One of the menu's rhythm circles: a pulse swells it and brightens it, then it settles
// back to its rest scale and opacity. A component of the circle's image; lives with the
// menu.
class CircleEffectUI : public engine::Component {
public:
    float _scaleMax = 1.2f;
    float _duration = 0.12f;
    float _alpha = 0.9f;

    // A short note: there and back.
    void OnPlay();
    // A long note: there and back twice.
    void OnPlay2();
    void Awake() override;
    void OnDestroy() override;

    // Tests: pulses started.
    int pulseCount() const { return m_pulses; }

private:
    engine::Image* Image() const;
    void TweenTo(float scale, float alpha, float duration, int loops);

    float _defaultScale = 1;
    float _defaultAlpha = 1;
    int m_pulses = 0;
};
