#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clips everything drawn under its object to its rect (axis-aligned on screen), and
// pointers outside it miss what it clips: the viewport of a scroll view. A UI component.
// `Mask` behaves the same (the rect of its object, not the shape of its image).
class RectMask2D : public Component {};

class Mask : public RectMask2D {
public:
    // Whether the mask's own image is drawn.
    bool showMaskGraphic() const { return m_show; }
    void SetShowMaskGraphic(bool v) { m_show = v; }

private:
    bool m_show = true;
};

}  // namespace engine
