#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/EventHandlers.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

// Grows a button by 10% while a finger holds it and shrinks it back on release, on real
// time so it answers while the game is paused. Dragging off the button shrinks it, back
// on grows it again. A component beside the Button; set _targetTransform and _zoomFactor
// before its object's first frame.
class ButtonZoom : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler {
public:
    static constexpr float Duration = 0.1f;
    static constexpr float ZoomFactor = 1.1f;

    engine::Ref<engine::Transform> _targetTransform;
    float _zoomFactor = -1.f;  // below 0: ZoomFactor

    bool IsEnable() const { return _isEnable; }
    void SetIsEnable(bool value);

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

    void Start() override;
    void OnDestroy() override;

    engine::Vector3 _originalSize{1, 1, 1};
    engine::Vector3 _maxSize{1, 1, 1};
    bool _isDown = false;
    bool _isEnable = true;

private:
    bool CanZoom() const;
    void Setup();
    engine::Ref<engine::Button> _button;
    engine::Tween _scaleTween;
    bool m_setUp = false;
};
