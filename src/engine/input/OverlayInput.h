#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

// One device happening meant for an overlay rather than the game.
struct OverlayEvent {
    enum class Type : uint8_t { Key, Text, PointerMove, PointerButton, Wheel };
    Type type = Type::Key;
    KeyCode key = KeyCode::None;  // Key
    bool down = false;            // Key, PointerButton
    int button = 0;               // PointerButton: 0 left (and fingers), 1 right, 2 middle
    Vector2 position;             // pointer events: play-field pixels, origin top left, y down
    Vector2 wheel;                // Wheel: x right, y up, in notches
    std::string text;             // Text: UTF-8
};

// Input taken from the game while an overlay (the developer console) is open: the
// platform hands every key, text, pointer and wheel event here instead of to Input, so a
// press meant for the overlay never reaches the game. Lives in the world; main thread.
class OverlayInput {
public:
    static bool capturing() { return S().capturing; }
    // Turning capture on lets go of whatever the game holds (keys, fingers, buttons), as
    // losing focus would, so no lane stays pressed under the overlay.
    static void SetCapturing(bool on);
    static void Queue(OverlayEvent event);
    // The events queued since the last call, in order.
    static std::vector<OverlayEvent> Drain();

private:
    struct State {
        bool capturing = false;
        std::vector<OverlayEvent> queue;
    };
    static State& S();
};

}  // namespace engine
