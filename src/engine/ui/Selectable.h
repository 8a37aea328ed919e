#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/EventHandlers.h"

namespace engine {

class Graphic;

// Colours a selectable tints its target graphic with, by state.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of widgets a pointer operates (Button): interactable (also through canvas groups),
// the pressed / hovered state, and a colour tint of its target graphic. A UI component.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool v) { m_interactable = v; }
    // interactable, enabled on an active object, and every canvas group above allows it.
    bool IsInteractable() const;

    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    // Tints the target graphic's colour by state (off: colours untouched).
    bool colorTint() const { return m_colorTint; }
    void SetColorTint(bool v) { m_colorTint = v; }
    ColorBlock colors;

    bool isPointerDown() const { return m_pointerDown; }
    bool isPointerInside() const { return m_pointerInside; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Awake() override;
    void LateUpdate() override;

private:
    bool m_interactable = true;
    bool m_colorTint = false;
    bool m_pointerDown = false, m_pointerInside = false;
    Ref<Graphic> m_target;
};

}  // namespace engine
