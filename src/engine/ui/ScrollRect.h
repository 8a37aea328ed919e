#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/EventHandlers.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;
class Scrollbar;

// A scroll view: its content moves inside the viewport by drag and mouse wheel, coasts
// with inertia after a drag (velocity decaying by decelerationRate per second), and is
// held inside the viewport (Clamped) or springs back (Elastic). The vertical scroll bar
// follows it and, in AutoHide, hides while the content fits. A UI component of the
// viewport's parent (the viewport is its own object unless set).
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    enum class ScrollbarVisibility { Permanent, AutoHide };

    RectTransform* content() const;
    void SetContent(RectTransform* content);
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport);
    Scrollbar* verticalScrollbar() const;
    void SetVerticalScrollbar(Scrollbar* bar);

    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    // Canvas units per wheel notch.
    float scrollSensitivity = 60.f;
    ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::AutoHide;

    Vector2 velocity() const { return m_velocity; }
    void SetVelocity(Vector2 v) { m_velocity = v; }
    void StopMovement() { m_velocity = {}; }
    // 0 at the bottom, 1 at the top.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    bool isDragging() const { return m_dragging; }
    UIEvent<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;

    // How far the content lies outside its allowed range (0 when inside), canvas units.
    Vector2 CalculateOffset(Vector2 delta) const;
    // Keeps the bar in step; run in the layout pass.
    void UpdateScrollbar();

private:
    void SetContentAnchoredPosition(Vector2 p);
    // Content and view boxes in the viewport's local units (content grown to the view when smaller).
    void Bounds(Rect& view, Rect& content) const;
    Vector2 PointerToLocal(Vector2 screen) const;

    Ref<RectTransform> m_content, m_viewport;
    Ref<Scrollbar> m_bar;
    Vector2 m_velocity;
    bool m_dragging = false;
    Vector2 m_pointerStartLocal, m_contentStartPosition, m_prevPosition;
    Vector2 m_lastNotified{1e9f, 1e9f};
    int m_barListener = 0;
};

}  // namespace engine
