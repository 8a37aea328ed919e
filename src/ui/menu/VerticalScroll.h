#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Brings a card of a page into view: tweens the page's content so that the card's slot
// sits at the top. A component of a page's content; lives with the menu.
class VerticalScroll : public engine::Component {
public:
    float _heightObject = 240;
    float _space = 24;
    float _top = 24;
    engine::Vector2 _initTarget{0, 0};
    float _offset = 10;

    void Scroll(int slot);
    int slot() const { return _slot; }
    int totalSlot() const { return _totalSlot; }
    // The content's anchored y that brings `slot` (already clamped) to the top.
    float TargetY(int slot) const;

private:
    int _slot = 0;
    int _totalSlot = 0;
};
