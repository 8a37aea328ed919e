#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

bool Input::anyKey() {
    return std::any_of(s_held.begin() + 1, s_held.end(), [](bool b) { return b; }) ||
           std::any_of(s_mouseHeld.begin(), s_mouseHeld.end(), [](bool b) { return b; });
}

bool Input::anyKeyDown() {
    return std::any_of(s_down.begin() + 1, s_down.end(), [](bool b) { return b; }) ||
           std::any_of(s_mouseDown.begin(), s_mouseDown.end(), [](bool b) { return b; });
}

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && s_mouseHeld[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && s_mouseDown[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && s_mouseUp[static_cast<size_t>(b)]; }

void Input::QueueKey(KeyCode key, bool down) {
    if (key == KeyCode::None || key >= KeyCode::Count) return;
    s_keyQueue.push_back({key, down});
}

void Input::QueuePointer(PointerInput p) { s_pointerQueue.push_back(p); }

std::vector<PointerInput> Input::BeginFrame() {
    s_down.fill(false);
    s_up.fill(false);
    s_mouseDown.fill(false);
    s_mouseUp.fill(false);
    s_scrollDelta = {};
    for (const QueuedKey& k : s_keyQueue) {
        size_t i = Index(k.key);
        if (k.down && !s_held[i]) s_down[i] = true;
        if (!k.down && s_held[i]) s_up[i] = true;
        s_held[i] = k.down;
    }
    s_keyQueue.clear();

    // Touches that ended last frame go; the rest start the frame stationary.
    std::erase_if(s_touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : s_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    std::vector<PointerInput> out;
    out.swap(s_pointerQueue);
    for (const PointerInput& p : out) {
        if (p.id < 0) {
            s_mousePresent = true;
            s_mousePosition = p.position;
            size_t b = static_cast<size_t>(-p.id - 1);
            if (b < 3) {
                if (p.type == PointerInput::Type::Down) {
                    s_mouseDown[b] = !s_mouseHeld[b];
                    s_mouseHeld[b] = true;
                } else if (p.type == PointerInput::Type::Up || p.type == PointerInput::Type::Cancel) {
                    s_mouseUp[b] = s_mouseHeld[b];
                    s_mouseHeld[b] = false;
                }
            }
            if (p.type == PointerInput::Type::Scroll) s_scrollDelta += p.scroll;
            continue;
        }
        auto it = std::find_if(s_touches.begin(), s_touches.end(), [&](const Touch& t) { return t.fingerId == p.id; });
        switch (p.type) {
            case PointerInput::Type::Down:
                if (it == s_touches.end()) s_touches.push_back({p.id, p.position, {}, TouchPhase::Began});
                break;
            case PointerInput::Type::Move:
                if (it != s_touches.end()) {
                    it->deltaPosition += p.position - it->position;
                    it->position = p.position;
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                break;
            case PointerInput::Type::Up:
            case PointerInput::Type::Cancel:
                if (it != s_touches.end()) {
                    it->position = p.position;
                    it->phase = p.type == PointerInput::Type::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                break;
            case PointerInput::Type::Scroll: break;
        }
    }
    return out;
}

void Input::Reset() {
    s_held.fill(false);
    s_down.fill(false);
    s_up.fill(false);
    s_mouseHeld.fill(false);
    s_mouseDown.fill(false);
    s_mouseUp.fill(false);
    s_keyQueue.clear();
    s_pointerQueue.clear();
    s_touches.clear();
    s_mousePosition = {};
    s_scrollDelta = {};
    s_mousePresent = false;
}

}  // namespace engine
