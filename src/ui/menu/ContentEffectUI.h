#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

// One page panel of a scroll view: slides in when shown, slides out and deactivates when
// hidden (unless shown again meanwhile). A component of the panel; lives with its scene.
class ContentEffectUI : public engine::Component {
public:
    bool isFixPos = false;
    float _defaultStartY = 0;
    float _duration = 0.25f;
    engine::Vector2 _defaultBack{1500, 0};
    float _backMoveX = -1500;
    engine::Vector2 _targetMove{0, 450};
    engine::Ref<engine::RectTransform> _rectTransform;

    void OnShow();
    void OnHide();
    void FixPos();
    engine::RectTransform* RectTransform();
    bool isShowing() const { return _isShowing; }

private:
    void TweenX(float x, bool hiding);
    bool _isShowing = false;
};
