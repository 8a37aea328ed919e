#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

// One pointer's state as the event system hands it to handlers: the mouse (pointerId -1,
// -2, -3 for the left, right and middle buttons) or a finger (0, 1, ...). Positions are
// play-field pixels, origin bottom left, y up. Lives in the event system for as long as
// the pointer is down or hovering; handlers get it by reference for the call.
struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    Ref<GameObject> pointerEnter;     // what the pointer is over
    Ref<GameObject> pointerPress;     // what received the down (receives up and click)
    Ref<GameObject> pointerDrag;      // what receives the drag
    Ref<GameObject> rawPointerPress;  // the object under the pointer at the down
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;
};

}  // namespace engine
