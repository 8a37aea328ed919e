#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

// The power meter: fills with the power units of good hits (hub event onUnitAdd) and,
// when full, releases the power attack on its button or the space key. One in the "Game"
// scene's heads-up display.
class PowerPlayerUI : public engine::Component {
public:
    int32_t _currentUnit = 0;
    engine::Ref<engine::Image> _sliceUnit;
    float _duration = 0.2f;
    engine::Ref<engine::Image> _iconPower;
    engine::SpritePtr _iconDefault;
    engine::SpritePtr _iconFull;
    engine::Ref<engine::Image> _btn;
    engine::Ref<engine::GameObject> _fxPowerFull;
    engine::Ref<engine::GameObject> _fxPowerLoop;
    bool _isActive = false;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnAddUnit(int32_t unit);
    void UpdateFill();
    void Reset();
    void OnUse();

private:
    engine::Tween m_tween;
};
