/*
 * One scale tween, built by Setup and kept for the button's life, is played forwards to grow and
 * backwards to shrink. A press sets _isDown, which lets the enter and exit handlers replay it
 * while the finger is held.
 */
#include "ui/effects/ButtonZoom.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

void ButtonZoom::Setup() {
    if (m_setUp) return;
    m_setUp = true;
    _button = GetComponent<engine::Button>();
    engine::Transform* target = _targetTransform ? _targetTransform.Get() : transform();
    _originalSize = target->localScale();
    // A factor of 0 or more is taken as given; by default a scale of 1 becomes 1.1.
    _maxSize = _originalSize * (_zoomFactor >= 0 ? _zoomFactor : ZoomFactor);
    // Without SetAutoKill(false) the tween would be gone once fully grown, and could not be played
    // back on release.
    _scaleTween =
        engine::Tweens::Scale(target, _maxSize, Duration).SetUpdate(true).SetAutoKill(false).SetId(gameObject());
    _scaleTween.Pause();
}

// Setup is also run by the first press, for a button pressed before its first frame.
void ButtonZoom::Start() { Setup(); }

void ButtonZoom::OnDestroy() { engine::Tweens::Kill(gameObject()); }

bool ButtonZoom::CanZoom() const {
    const engine::Button* button = _button.Get();
    return _isEnable && (!button || button->IsInteractable());
}

// Either value drops the current press and shrinks the button, so a finger still down has to press
// again.
void ButtonZoom::SetIsEnable(bool value) {
    Setup();
    _isEnable = value;
    _isDown = false;
    _scaleTween.PlayBackwards();
}

void ButtonZoom::OnPointerDown(engine::PointerEventData&) {
    Setup();
    if (!CanZoom()) return;
    _isDown = true;
    _scaleTween.PlayForward();
}

void ButtonZoom::OnPointerUp(engine::PointerEventData&) {
    Setup();
    if (!CanZoom()) return;
    _isDown = false;
    _scaleTween.PlayBackwards();
}

// No Setup is needed here: _isDown is set by OnPointerDown, which has already run it.
void ButtonZoom::OnPointerEnter(engine::PointerEventData&) {
    if (_isDown) _scaleTween.PlayForward();
}

void ButtonZoom::OnPointerExit(engine::PointerEventData&) {
    if (_isDown) _scaleTween.PlayBackwards();
}
