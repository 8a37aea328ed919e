#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"

// The attention shake of a menu button that has something waiting (the daily gift, the
// shop): once playing, a burst of three shakes one second apart, every four seconds, the
// first one second after OnPlay. A shake turns the button to -15 degrees, swings it five
// half-swings to +15 while it swells to 110% and back, and turns it upright again.
// ShakeButtonAnimation and NotificationShopUI are this with their own look at rest.
class ButtonShake : public engine::Component {
public:
    static constexpr float duration = 0.1f;
    static constexpr float angle = 15.f;
    static constexpr float scaleFactor = 1.1f;

    engine::Ref<engine::Transform> targetTransform;  // itself when unset
    engine::Vector3 _originalScale{1, 1, 1};
    engine::Vector3 _minRotate{0, 0, -angle};
    engine::Vector3 _maxRotate{0, 0, angle};
    float _shakeProgress = 0.f;

    void OnPlay();
    virtual void OnStop();
    void Shake();

    void Start() override;
    void OnDestroy() override;

    const engine::Sequence& shakeSequence() const { return _shakeSequence; }

protected:
    // The button's image opacity, or nothing when it has none.
    void SetOpacity(float alpha);
    void StopRepeating();

    engine::Sequence _shakeSequence;
    engine::Ref<engine::Button> _button;

private:
    engine::Transform* Target();
    void Build();
    engine::RoutineHandle m_repeat;
};
