/*
 * Moves a content rectangle inside a viewport in answer to drags, the wheel and a scroll bar.
 * Pointer events write the content's anchored position at once, while LateUpdate adds what takes
 * time: coasting, the spring back and the measuring of drag speed. Both rely on Bounds, which puts
 * view and content into the viewport's local units, and on CalculateOffset, which gives the shift
 * that brings the content back into range. m_velocity links the phases: dragging builds it up and
 * the frames after release spend it. The bar is updated without notification, so the update does
 * not return as a scroll request.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

namespace {
// Turns a distance past the edge into the smaller distance shown, which approaches viewSize but
// stays below it. With a view of 500, pulling 100 too far shows (1 - 1 / 1.11) * 500, about 49.5.
// The sign of the input is kept.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.f - 1.f / (std::fabs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize *
           (overStretching < 0 ? -1.f : 1.f);
}

// A critically damped spring whose velocity the caller keeps between frames. e approximates
// exp(-x) with a polynomial, so a long frame still settles on the target. dt must be above zero
// because the overshoot branch divides by it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Passing the target within one step would make the content swing back, so it lands on the
    // target and the velocity becomes 0.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::content() const { return m_content.Get(); }
void ScrollRect::SetContent(RectTransform* c) { m_content = c; }
RectTransform* ScrollRect::viewport() const {
    if (auto* v = m_viewport.Get()) return v;
    return GetComponent<RectTransform>();
}
void ScrollRect::SetViewport(RectTransform* v) { m_viewport = v; }
Scrollbar* ScrollRect::verticalScrollbar() const { return m_bar.Get(); }

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    // The handle belongs to the old bar's event, so it has to be used before m_bar and
    // m_barListener are replaced.
    if (Scrollbar* old = m_bar.Get()) old->onValueChanged.RemoveListener(m_barListener);
    m_bar = bar;
    if (bar) {
        Ref<ScrollRect> self(this);
        m_barListener = bar->onValueChanged.AddListener([self](float v) {
            if (ScrollRect* s = self.Get()) s->SetVerticalNormalizedPosition(v);
        });
    }
}

void ScrollRect::Bounds(Rect& view, Rect& content) const {
    RectTransform* vp = viewport();
    RectTransform* c = m_content.Get();
    view = vp ? vp->rect() : Rect{};
    if (!c || !vp) {
        content = view;
        return;
    }
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // Going through world space takes in the content's scale and rotation; a rotated content gives
    // its enclosing upright box.
    for (auto& w : corners) {
        Vector2 l = vp->transform()->InverseTransformPoint(w);
        x0 = std::min(x0, l.x), y0 = std::min(y0, l.y), x1 = std::max(x1, l.x), y1 = std::max(y1, l.y);
    }
    Vector2 size{x1 - x0, y1 - y0}, centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    // Content smaller than the view behaves as if it were the view's size, held at its pivot.
    Vector2 pivot = c->pivot();
    // The growth is shifted so that the pivot side stays put. For a view 0..100 and content
    // 40..100 with pivot y 1, the centre moves from 70 to 50 and the box becomes 0..100, its top
    // unmoved.
    if (view.width > size.x) {
        centre.x -= (view.width - size.x) * (pivot.x - 0.5f);
        size.x = view.width;
    }
    if (view.height > size.y) {
        centre.y -= (view.height - size.y) * (pivot.y - 0.5f);
        size.y = view.height;
    }
    content = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

// Answers for the content as if it were already moved by delta, so callers can test a position
// before writing it. The result is the correction to add; gaps up to 0.001 count as none, which
// keeps rounding noise from starting a spring.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, cb;
    Bounds(view, cb);
    if (horizontal) {
        float minOffset = view.x - (cb.x + delta.x);
        float maxOffset = (view.x + view.width) - (cb.x + cb.width + delta.x);
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        float minOffset = view.y - (cb.y + delta.y);
        float maxOffset = (view.y + view.height) - (cb.y + cb.height + delta.y);
        // The top edge is tested first here, as the left edge is for x, so it wins should both
        // edges show a gap.
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// An axis that is switched off keeps its current coordinate, so callers may pass a full position
// without checking the flags.
void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = m_content.Get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) c->SetAnchoredPosition(p);
}

Vector2 ScrollRect::PointerToLocal(Vector2 screen) const {
    RectTransform* vp = viewport();
    return vp ? Vector2(vp->transform()->InverseTransformPoint(screen)) : screen;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { m_velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !m_content) return;
    // From where the finger went down, so the list does not lag by the drag threshold.
    m_pointerStartLocal = PointerToLocal(e.pressPosition);
    // Each drag event adds the whole pointer movement to this fixed start, so errors do not build
    // up from event to event.
    m_contentStartPosition = m_content->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || !isActiveAndEnabled() || !m_content) return;
    Vector2 pointerDelta = PointerToLocal(e.position) - m_pointerStartLocal;
    Vector2 position = m_contentStartPosition + pointerDelta;
    // Adding the offset gives the nearest allowed position. Elastic then takes part of it back
    // through RubberDelta, so the content trails the finger beyond the edge; Clamped stops at the
    // edge.
    Vector2 offset = CalculateOffset(position - m_content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect view, cb;
        Bounds(view, cb);
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentAnchoredPosition(position);
}

// m_velocity is left as the drag built it, and the next LateUpdate coasts from there.
void ScrollRect::OnEndDrag(PointerEventData&) { m_dragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !m_content) return;
    // Wheel up (positive) shows what is above: the content moves down.
    Vector2 delta{e.scrollDelta.x, -e.scrollDelta.y};
    if (vertical && !horizontal) {
        // A list that only scrolls vertically also obeys a sideways wheel when that movement is
        // the larger one.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    Vector2 position = m_content->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped || movementType == MovementType::Elastic)
        position += CalculateOffset(position - m_content->anchoredPosition());
    m_velocity = {};
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = m_content.Get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    Vector2 offset = CalculateOffset({});
    Vector2 ap = c->anchoredPosition();
    if (!m_dragging && (offset != Vector2{} || m_velocity != Vector2{})) {
        Vector2 position = ap;
        for (int axis = 0; axis < 2; ++axis) {
            float& v = axis == 0 ? m_velocity.x : m_velocity.y;
            float& p = axis == 0 ? position.x : position.y;
            float o = axis == 0 ? offset.x : offset.y;
            // Outside its range the axis springs back whether or not inertia is on; inside it
            // coasts or stops. Each axis chooses separately.
            if (movementType == MovementType::Elastic && o != 0) {
                p = SmoothDamp(p, p + o, v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // The power makes the decay independent of frame rate: 0.135 per second is a
                // factor of about 0.967 in a frame of 1/60 s. Speeds below 1 unit per second are
                // cut to 0 so that the coasting ends.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            Vector2 o = CalculateOffset(position - ap);
            position += o;
            if (o.x != 0) m_velocity.x = 0;
            if (o.y != 0) m_velocity.y = 0;
        }
        SetContentAnchoredPosition(position);
    }
    if (m_dragging && inertia) {
        // Blending smooths uneven pointer events. A 16 ms frame takes 16% of the new speed, and a
        // frame of 100 ms or more replaces the old speed outright.
        Vector2 newVelocity = (c->anchoredPosition() - m_prevPosition) / dt;
        m_velocity = Vector2::Lerp(m_velocity, newVelocity, std::min(1.f, dt * 10.f));
    }
    m_prevPosition = c->anchoredPosition();
    Vector2 now = c->anchoredPosition();
    if (now != m_lastNotified) {
        m_lastNotified = now;
        onValueChanged.Invoke({0, verticalNormalizedPosition()});
    }
}

float ScrollRect::verticalNormalizedPosition() const {
    Rect view, cb;
    Bounds(view, cb);
    // Without hidden content the division below would be by about zero, so only 0 or 1 is
    // returned. Otherwise the result is not clamped and can leave 0..1 while an elastic content is
    // pulled past its edge.
    if (cb.height <= view.height + 0.001f) return view.y > cb.y + 0.001f ? 1.f : 0.f;
    return (view.y - cb.y) / (cb.height - view.height);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    RectTransform* c = m_content.Get();
    if (!c) return;
    Rect view, cb;
    Bounds(view, cb);
    float hidden = cb.height - view.height;
    if (hidden <= 0) return;
    // With 200 units hidden, a value of 0.25 puts the content's bottom 50 below the view's bottom.
    // Listeners hear of the move from the next LateUpdate, not from here.
    float targetMin = view.y - Mathf::Clamp01(value) * hidden;
    float delta = targetMin - cb.y;
    // Viewport units to the content's parent units: the same when no scale sits between.
    Vector2 ap = c->anchoredPosition();
    c->SetAnchoredPosition({ap.x, ap.y + delta});
    m_velocity.y = 0;
}

void ScrollRect::UpdateScrollbar() {
    Scrollbar* bar = m_bar.Get();
    if (!bar) return;
    Rect view, cb;
    Bounds(view, cb);
    bool needed = cb.height > view.height + 0.001f;
    if (verticalScrollbarVisibility == ScrollbarVisibility::AutoHide && bar->gameObject()->activeSelf() != needed)
        bar->gameObject()->SetActive(needed);
    bar->SetSize(cb.height > 0 ? Mathf::Clamp01(view.height / cb.height) : 1.f);
    bar->SetValueWithoutNotify(verticalNormalizedPosition());
}

}  // namespace engine
