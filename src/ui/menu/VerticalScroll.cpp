/*
 * Scrolls a vertical list to a slot by easing its anchored y position over a quarter of a second.
 * Scroll picks and stores the slot, TargetY turns it into a position, and a delayed call starts
 * the tween.
 */
#include "ui/menu/VerticalScroll.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

// Slot 1 adds no step; each later slot adds one item height plus one gap. With height 100 and
// space 10, slot 3 adds 220.
float VerticalScroll::TargetY(int slot) const {
    return _initTarget.y + _top + static_cast<float>(slot - 1) * (_heightObject + _space) - _offset;
}

void VerticalScroll::Scroll(int slot) {
    if (slot <= 0) return;
    const int children = transform()->childCount();
    // With 10 children, slot 3 becomes 4 and slot 9 is held at 8. With two or fewer the limit is 0
    // and nothing scrolls; the inner max keeps the clamp's upper bound from going below its lower
    // one.
    _slot = std::clamp(slot + 1, 0, std::max(0, children - 2));
    _totalSlot = children;
    if (_slot == 0) return;
    engine::Ref<engine::RectTransform> rect(gameObject()->GetComponent<engine::RectTransform>());
    const float target = TargetY(_slot);
    // After this frame's layout, so the scroll view does not undo it.
    engine::Tweens::DelayedCall(0,
                                [rect, target] {
                                    if (!rect) return;
                                    engine::Tweens::To([rect] { return rect ? rect->anchoredPosition().y : 0.f; },
                                                       [rect](float y) {
                                                           if (engine::RectTransform* r = rect.Get()) {
                                                               engine::Vector2 p = r->anchoredPosition();
                                                               p.y = y;
                                                               r->SetAnchoredPosition(p);
                                                           }
                                                       },
                                                       target, 0.25f)
                                        .SetId(rect->gameObject())
                                        .SetTarget(rect->gameObject());
                                })
        .SetId(gameObject())
        .SetTarget(gameObject());
}
