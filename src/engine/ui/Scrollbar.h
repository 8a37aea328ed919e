#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/EventHandlers.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

// A bar whose handle shows the visible part of a scroll view: `size` is the fraction
// visible, `value` the position (0 bottom, 1 top for the vertical bar). Dragging the
// handle scrolls. A UI component; its handle is a child RectTransform stretched by it.
class Scrollbar : public Component, public IBeginDragHandler, public IDragHandler {
public:
    float value() const { return m_value; }
    void SetValue(float v);
    // Moves the handle without running onValueChanged (the scroll view keeping it in step).
    void SetValueWithoutNotify(float v);
    float size() const { return m_size; }
    void SetSize(float s);
    RectTransform* handleRect() const;
    void SetHandleRect(RectTransform* handle);
    UIEvent<float> onValueChanged;

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // Places the handle for value and size.
    void UpdateVisuals();

private:
    float m_value = 0, m_size = 0.2f;
    float m_dragOffset = 0;
    Ref<RectTransform> m_handle;
};

}  // namespace engine
