/*
 * Slides a page panel horizontally by tweening its anchored x while y stays as it is. OnShow
 * activates the panel before moving it to _targetMove.x; OnHide moves it to _backMoveX and
 * deactivates it on completion. _isShowing records the latest request, which the hide completion
 * checks before switching the panel off.
 */
#include "ui/menu/ContentEffectUI.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

engine::RectTransform* ContentEffectUI::RectTransform() {
    if (!_rectTransform) _rectTransform = gameObject()->GetComponent<engine::RectTransform>();
    return _rectTransform.Get();
}

void ContentEffectUI::TweenX(float x, bool hiding) {
    // Refs, not raw pointers: the tween may outlive the panel or its rect.
    engine::Ref<engine::RectTransform> rect(RectTransform());
    engine::Ref<ContentEffectUI> self(this);
    // One slide at a time: a show during a hide takes over from the x reached so far.
    engine::Tweens::Kill(gameObject());
    engine::Tween t = engine::Tweens::To([rect] { return rect ? rect->anchoredPosition().x : 0.f; },
                                         [rect](float v) {
                                             if (engine::RectTransform* r = rect.Get()) {
                                                 engine::Vector2 p = r->anchoredPosition();
                                                 p.x = v;
                                                 r->SetAnchoredPosition(p);
                                             }
                                         },
                                         x, _duration);
    t.SetId(gameObject()).SetTarget(gameObject());
    if (hiding)
        t.OnComplete([self, rect] {
            ContentEffectUI* c = self.Get();
            engine::RectTransform* r = rect.Get();
            if (!c || !r) return;
            // With the defaults the panel leaves at -1500 and is parked at 1500, so the next show
            // enters from the other side.
            r->SetAnchoredPosition({c->_defaultBack.x, r->anchoredPosition().y});
            if (!c->_isShowing) c->gameObject()->SetActive(false);
        });
}

void ContentEffectUI::OnShow() {
    _isShowing = true;
    gameObject()->SetActive(true);
    TweenX(_targetMove.x, false);
}

void ContentEffectUI::OnHide() {
    _isShowing = false;
    TweenX(_backMoveX, true);
}

void ContentEffectUI::FixPos() {
    if (!isFixPos) return;
    if (engine::RectTransform* r = RectTransform()) r->SetAnchoredPosition({r->anchoredPosition().x, _defaultStartY});
}
