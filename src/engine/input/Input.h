#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/core/World.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;  // play-field pixels, origin bottom left, y up
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// One raw pointer happening, queued by the backend (or a test) and turned into pointer
// events at the start of the next frame. `id` -1 is the mouse's left button, -2 right,
// -3 middle; fingers are 0, 1, ... in the order they touched.
struct PointerInput {
    enum class Type : uint8_t { Down, Move, Up, Cancel, Scroll };
    Type type = Type::Down;
    int id = -1;
    Vector2 position;
    Vector2 scroll;
};

// Keyboard, mouse and touch state for the current frame, plus the queue the platform
// fills. GetKeyDown / GetKeyUp are true in the one frame the key changed; GetKey while it
// is held. Static: one input per process. Backends and tests use the Queue functions;
// the frame (App::Frame) calls BeginFrame, which applies them.
class Input {
public:
    static bool GetKey(KeyCode key) { return S().held[Index(key)]; }
    static bool GetKeyDown(KeyCode key) { return S().down[Index(key)]; }
    static bool GetKeyUp(KeyCode key) { return S().up[Index(key)]; }
    static bool anyKey();
    static bool anyKeyDown();

    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition() { return S().mousePosition; }
    static Vector2 mouseScrollDelta() { return S().scrollDelta; }
    static bool mousePresent() { return S().mousePresent; }

    static int touchCount() { return static_cast<int>(S().touches.size()); }
    static Touch GetTouch(int index) { return S().touches.at(static_cast<size_t>(index)); }

    static void QueueKey(KeyCode key, bool down);
    static void QueuePointer(PointerInput p);
    // Shorthands for tests and backends.
    static void QueuePointerDown(int id, Vector2 position) {
        QueuePointer({PointerInput::Type::Down, id, position, {}});
    }
    static void QueuePointerMove(int id, Vector2 position) {
        QueuePointer({PointerInput::Type::Move, id, position, {}});
    }
    static void QueuePointerUp(int id, Vector2 position) { QueuePointer({PointerInput::Type::Up, id, position, {}}); }
    static void QueueScroll(Vector2 position, Vector2 scroll) {
        QueuePointer({PointerInput::Type::Scroll, -1, position, scroll});
    }

    // Applies the queue to this frame's state and returns the pointer happenings, in
    // order, for the event system.
    static std::vector<PointerInput> BeginFrame();
    // Forgets all state and the queue (tests; focus lost).
    static void Reset();

private:
    static size_t Index(KeyCode key) {
        auto i = static_cast<size_t>(key);
        return i < kKeys ? i : 0;
    }
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    struct QueuedKey {
        KeyCode key;
        bool down;
    };
    struct State {
        std::array<bool, kKeys> held{}, down{}, up{};
        std::vector<QueuedKey> keyQueue;
        std::vector<PointerInput> pointerQueue;
        std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
        Vector2 mousePosition;
        Vector2 scrollDelta;
        bool mousePresent = false;
        std::vector<Touch> touches;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
