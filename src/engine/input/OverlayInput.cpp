/*
 * Diverts device events into a queue of their own while capture is on, and makes the game let go
 * of what it holds when capture starts.
 */
#include "engine/input/OverlayInput.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

OverlayInput::State& OverlayInput::S() { return CurrentWorld().Get<State>(); }

void OverlayInput::SetCapturing(bool on) {
    if (on == S().capturing) return;
    S().capturing = on;
    // Each switch starts with an empty queue, so events from one capture do not reach the next.
    S().queue.clear();
    if (!on) return;
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
        if (Input::GetKey(static_cast<KeyCode>(k))) Input::QueueKey(static_cast<KeyCode>(k), false);
    // Button b is pointer id -1 - b, so 2 becomes -3; the cancels take effect at the next
    // Input::BeginFrame.
    for (int b = 0; b < 3; ++b)
        if (Input::GetMouseButton(b))
            Input::QueuePointer({PointerInput::Type::Cancel, -1 - b, Input::mousePosition(), {}});
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            Input::QueuePointer({PointerInput::Type::Cancel, t.fingerId, t.position, {}});
    }
}

void OverlayInput::Queue(OverlayEvent event) {
    if (S().capturing) S().queue.push_back(std::move(event));
}

std::vector<OverlayEvent> OverlayInput::Drain() {
    std::vector<OverlayEvent> out;
    out.swap(S().queue);
    return out;
}

}  // namespace engine
