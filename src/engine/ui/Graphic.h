#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class DrawContext;
class RectTransform;

// Base of the visible UI widgets (Image, Text): colour, whether it catches pointer rays,
// and drawing into its rect. A component beside a RectTransform, drawn by its canvas.
class Graphic : public Component {
public:
    Color color() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool v) { m_raycastTarget = v; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Whether a pointer at this world (play-field pixel) point hits it: raycast target,
    // inside its rect, not under a group that lets rays through, not clipped away.
    virtual bool Raycast(Vector2 screenPoint) const;
    // Canvas-unit triangles into ctx, which carries the group alpha and clipping.
    virtual void DrawUI(DrawContext& ctx) const = 0;

private:
    Color m_color = Color::white();
    bool m_raycastTarget = true;
};

}  // namespace engine
