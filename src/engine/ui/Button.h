#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A clickable widget: onClick runs when a pointer goes down and up on it while it is
// interactable (a drag that becomes a scroll does not click). Other components on the
// same object (a press zoom, a click sound) get the same pointer down / up / enter / exit
// events. A UI component; its target graphic is the Image of its object unless set.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
