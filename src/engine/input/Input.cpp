/*
 * Turns raw key and pointer happenings into state that holds steady for one frame. The queue calls
 * only store; BeginFrame clears last frame's edges, then replays the keys and after them the
 * pointers in the order they came. All of it lives in one state object of the current world.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

// Slot 0 is KeyCode::None, where Index also sends out-of-range keys, so the search starts at 1.
bool Input::anyKey() {
    return std::any_of(S().held.begin() + 1, S().held.end(), [](bool b) { return b; }) ||
           std::any_of(S().mouseHeld.begin(), S().mouseHeld.end(), [](bool b) { return b; });
}

bool Input::anyKeyDown() {
    return std::any_of(S().down.begin() + 1, S().down.end(), [](bool b) { return b; }) ||
           std::any_of(S().mouseDown.begin(), S().mouseDown.end(), [](bool b) { return b; });
}

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouseHeld[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouseDown[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouseUp[static_cast<size_t>(b)]; }

void Input::QueueKey(KeyCode key, bool down) {
    // Keeps slot 0 false, so GetKey on None or an out-of-range key answers false.
    if (key == KeyCode::None || key >= KeyCode::Count) return;
    S().keyQueue.push_back({key, down});
}

void Input::QueuePointer(PointerInput p) { S().pointerQueue.push_back(p); }

std::vector<PointerInput> Input::BeginFrame() {
    S().down.fill(false);
    S().up.fill(false);
    S().mouseDown.fill(false);
    S().mouseUp.fill(false);
    S().scrollDelta = {};
    for (const QueuedKey& k : S().keyQueue) {
        size_t i = Index(k.key);
        // An edge needs a change against held, so a repeated down gives no second GetKeyDown. A
        // press and release queued within one frame set both down and up and leave held false.
        if (k.down && !S().held[i]) S().down[i] = true;
        if (!k.down && S().held[i]) S().up[i] = true;
        S().held[i] = k.down;
    }
    S().keyQueue.clear();

    // Touches that ended last frame go; the rest start the frame stationary.
    std::erase_if(S().touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : S().touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    std::vector<PointerInput> out;
    out.swap(S().pointerQueue);
    for (const PointerInput& p : out) {
        if (p.id < 0) {
            S().mousePresent = true;
            S().mousePosition = p.position;
            // Mouse ids map to button slots: -1 gives 0, -2 gives 1, -3 gives 2.
            size_t b = static_cast<size_t>(-p.id - 1);
            if (b < 3) {
                if (p.type == PointerInput::Type::Down) {
                    S().mouseDown[b] = !S().mouseHeld[b];
                    S().mouseHeld[b] = true;
                } else if (p.type == PointerInput::Type::Up || p.type == PointerInput::Type::Cancel) {
                    S().mouseUp[b] = S().mouseHeld[b];
                    S().mouseHeld[b] = false;
                }
            }
            if (p.type == PointerInput::Type::Scroll) S().scrollDelta += p.scroll;
            continue;
        }
        auto it =
            std::find_if(S().touches.begin(), S().touches.end(), [&](const Touch& t) { return t.fingerId == p.id; });
        switch (p.type) {
            case PointerInput::Type::Down:
                if (it == S().touches.end()) S().touches.push_back({p.id, p.position, {}, TouchPhase::Began});
                break;
            case PointerInput::Type::Move:
                if (it != S().touches.end()) {
                    // Moves add up over the frame: from x 10 to 14 to 20 gives a delta of 10.
                    it->deltaPosition += p.position - it->position;
                    it->position = p.position;
                    // A finger that landed this frame stays Began, or polling code would miss its
                    // start.
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                break;
            case PointerInput::Type::Up:
            case PointerInput::Type::Cancel:
                if (it != S().touches.end()) {
                    it->position = p.position;
                    // The finished touch stays listed for this frame, so GetTouch can show its
                    // end; the next BeginFrame erases it.
                    it->phase = p.type == PointerInput::Type::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                break;
            case PointerInput::Type::Scroll: break;
        }
    }
    return out;
}

// Clears without going through the queue, so nothing held reports an up edge and no touch ends
// with Canceled.
void Input::Reset() {
    S().held.fill(false);
    S().down.fill(false);
    S().up.fill(false);
    S().mouseHeld.fill(false);
    S().mouseDown.fill(false);
    S().mouseUp.fill(false);
    S().keyQueue.clear();
    S().pointerQueue.clear();
    S().touches.clear();
    S().mousePosition = {};
    S().scrollDelta = {};
    S().mousePresent = false;
}

}  // namespace engine
