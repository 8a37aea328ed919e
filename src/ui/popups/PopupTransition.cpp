/*
 * Makes the two tweens that Popup joins into its opening sequence and plays backwards to close.
 * Both functions also change the scene at once, before a tween plays, so call them when the popup
 * is about to open.
 */
#include "ui/popups/PopupTransition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// Reads the end scale and then halves the transform: 1 becomes 0.5 and grows back, passing 1
// slightly because of OutBack. A second call before the tween has run would take 0.5 as the end.
engine::Tween PopupTransition::ScalePopup(engine::Transform* transform) {
    if (!transform) return {};
    const engine::Vector3 end = transform->localScale();
    transform->SetLocalScale(end * StartScaleFactor);
    return engine::Tweens::Scale(transform, end, ScaleDuration).SetEase(engine::Ease::OutBack);
}

engine::Tween PopupTransition::ScalePopup(engine::Transform* transform, float scale) {
    return ScalePopup(transform, scale, ScaleDuration);
}

// Leaves the current scale alone, unlike the overload that halves it first.
engine::Tween PopupTransition::ScalePopup(engine::Transform* transform, float scale, float duration) {
    if (!transform) return {};
    return engine::Tweens::Scale(transform, scale, duration).SetEase(engine::Ease::OutBack);
}

engine::Tween PopupTransition::FadeBackground(engine::Transform* parent, float backgroundAlpha,
                                              const std::function<void()>&) {
    if (!parent) return {};
    engine::GameObject* bg = engine::CreateUIObject("BG", parent);
    auto* rect = bg->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
    // This pushes the content from child 0 to child 1, so Popup::InitTransitionTween has to fetch
    // GetChild(0) before calling here.
    bg->transform()->SetAsFirstSibling();
    auto* image = bg->AddComponent<engine::Image>();
    image->SetSprite(engine::Sprite::White());
    image->SetColor({0, 0, 0, 0});
    image->SetRaycastTarget(true);
    // The tween may outlive the image, so both callbacks go through a Ref and do nothing harmful
    // once it is gone.
    engine::Ref<engine::Image> ref(image);
    return engine::Tweens::Fade([ref] { return ref ? ref->color() : engine::Color{}; },
                                [ref](engine::Color c) {
                                    if (engine::Image* i = ref.Get()) i->SetColor(c);
                                },
                                backgroundAlpha, FadeDuration)
        .SetTarget(image);
}
