/*
 * Forwards a pointer click to onClick, but only while interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
