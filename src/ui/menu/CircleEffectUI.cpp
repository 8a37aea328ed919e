/*
 * Pulses a circle's size and opacity together, out from the rest values that Awake stores and back
 * to them. OnPlay grows once and schedules the return as a separate step; OnPlay2 does it all with
 * yoyo loops. Both first kill what is running by the object's id, so each tween and delayed call
 * here must carry that id.
 */
#include "ui/menu/CircleEffectUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

engine::Image* CircleEffectUI::Image() const { return gameObject()->GetComponent<engine::Image>(); }

void CircleEffectUI::Awake() {
    // Only x is kept: the rest scale is applied to x and y alike, with z at 1.
    _defaultScale = transform()->localScale().x;
    if (engine::Image* image = Image()) _defaultAlpha = image->color().a;
}

void CircleEffectUI::TweenTo(float scale, float alpha, float duration, int loops) {
    engine::Ref<engine::Image> image(Image());
    engine::Tweens::Scale(transform(), {scale, scale, 1}, duration)
        .SetLoops(loops, engine::LoopType::Yoyo)
        .SetId(gameObject())
        .SetTarget(gameObject());
    engine::Tweens::To([image] { return image ? image->color() : engine::Color::white(); },
                       [image](engine::Color c) {
                           if (engine::Image* i = image.Get()) i->SetColor(c);
                       },
                       engine::Color{1, 1, 1, alpha}, duration)
        .SetLoops(loops, engine::LoopType::Yoyo)
        .SetId(gameObject())
        .SetTarget(gameObject());
}

void CircleEffectUI::OnPlay() {
    ++m_pulses;
    engine::Tweens::Kill(gameObject());
    engine::Ref<CircleEffectUI> self(this);
    engine::Ref<engine::Image> image(Image());
    TweenTo(_scaleMax, _alpha, _duration, 1);
    // The wait equals the growing time, so the return starts as the growth ends.
    engine::Tweens::DelayedCall(_duration,
                                [self] {
                                    CircleEffectUI* c = self.Get();
                                    // Nothing to undo when the scale is already at rest.
                                    if (!c || c->transform()->localScale().x == c->_defaultScale) return;
                                    c->TweenTo(c->_defaultScale, c->_defaultAlpha, c->_duration, 1);
                                })
        .SetId(gameObject())
        .SetTarget(gameObject());
}

void CircleEffectUI::OnPlay2() {
    ++m_pulses;
    engine::Tweens::Kill(gameObject());
    // Yoyo loops return to the scale they started from, and a killed pulse may have stopped
    // halfway.
    transform()->SetLocalScale({_defaultScale, _defaultScale, 1});
    // Two there-and-back passes end where they began: at rest.
    TweenTo(_scaleMax, _alpha, _duration, 4);
}

void CircleEffectUI::OnDestroy() { engine::Tweens::Kill(gameObject()); }
