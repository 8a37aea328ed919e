/*
 * Keeps a handle's anchors in step with a position and a visible fraction, and turns drags along
 * the track back into a position. Setters clamp to 0..1 and redraw through UpdateVisuals, but only
 * SetValue tells listeners, and only on a real change. OnDrag inverts the placement that
 * UpdateVisuals makes, using the grab offset stored by OnBeginDrag.
 */
#include "engine/ui/Scrollbar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Scrollbar::handleRect() const { return m_handle.Get(); }

void Scrollbar::SetHandleRect(RectTransform* handle) {
    m_handle = handle;
    UpdateVisuals();
}

void Scrollbar::SetValue(float v) {
    v = Mathf::Clamp01(v);
    if (v == m_value) return;
    m_value = v;
    UpdateVisuals();
    onValueChanged.Invoke(m_value);
}

void Scrollbar::SetValueWithoutNotify(float v) {
    m_value = Mathf::Clamp01(v);
    UpdateVisuals();
}

void Scrollbar::SetSize(float s) {
    m_size = Mathf::Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = m_handle.Get();
    if (!h) return;
    // The handle's lower edge travels only over the track it does not cover: with size 0.2, value
    // 1 gives anchors 0.8 to 1.
    float lo = m_value * (1.f - m_size);
    h->SetAnchorMin({0, lo});
    h->SetAnchorMax({1, lo + m_size});
    h->SetAnchoredPosition({0, 0});
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
    m_dragOffset = 0;
    RectTransform* h = m_handle.Get();
    if (!h) return;
    Vector2 local = h->transform()->InverseTransformPoint(e.position);
    // Grabbing the handle keeps the grab point under the pointer; grabbing the track
    // centres the handle on the pointer.
    if (h->rect().Contains(local)) m_dragOffset = local.y - (h->rect().y + h->rect().height * 0.5f);
}

void Scrollbar::OnDrag(PointerEventData& e) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Vector2 local = transform()->InverseTransformPoint(e.position);
    Rect r = rt->rect();
    float handleH = r.height * m_size;
    float travel = r.height - handleH;
    if (travel <= 0) return;
    // On a track from -50 to 50 with size 0.2, the handle is 20 high and travels 80, so a pointer
    // at 0 gives (50 - 10) / 80 = 0.5. SetValue clamps pointers beyond the ends.
    SetValue((local.y - m_dragOffset - r.y - handleH * 0.5f) / travel);
}

}  // namespace engine
