/*
 * Records whether a pointer is pressed on or hovering over a widget and, when tinting is on, turns
 * that into a colour. Pointer events only set flags; LateUpdate works out the colour afresh each
 * frame, so a change in a canvas group shows without any notification.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return m_interactable && isActiveAndEnabled() && CanvasGroup::InteractableFor(gameObject());
}

Graphic* Selectable::targetGraphic() const { return m_target.Get(); }
void Selectable::SetTargetGraphic(Graphic* g) { m_target = g; }

void Selectable::Awake() {
    if (!m_target) m_target = GetComponent<Graphic>();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) m_pointerDown = true;
}
// Unlike a press, a release counts even when the widget is not interactable, so one disabled
// mid-press does not stay pressed.
void Selectable::OnPointerUp(PointerEventData&) { m_pointerDown = false; }
void Selectable::OnPointerEnter(PointerEventData&) { m_pointerInside = true; }
void Selectable::OnPointerExit(PointerEventData&) { m_pointerInside = false; }

void Selectable::LateUpdate() {
    if (!m_colorTint) return;
    Graphic* g = m_target.Get();
    if (!g) return;
    Color c = colors.normalColor;
    if (!IsInteractable())
        c = colors.disabledColor;
    else if (m_pointerDown && m_pointerInside)
        c = colors.pressedColor;
    else if (m_pointerInside)
        c = colors.highlightedColor;
    g->SetColor(c);
}

}  // namespace engine
