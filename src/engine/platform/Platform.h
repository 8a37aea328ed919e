#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

// A finger, a key, typed text or a game controller's button as a scripted run (or a test)
// hands it to the platform. PadDown / PadUp take a pad key (PadA ... PadDpadRight; the
// triggers as full travel and none); PadRemoved unplugs the pad.
struct InjectedInput {
    enum class Type { FingerDown, FingerMove, FingerUp, KeyDown, KeyUp, Text, PadDown, PadUp, PadRemoved };
    Type type = Type::FingerDown;
    int finger = 0;    // the script's own finger number; the platform maps it as it maps a device's
    Vector2 position;  // play-field pixels, origin bottom left, y up
    KeyCode key = KeyCode::None;
    std::string text;  // Text: UTF-8, as a keyboard would type it
    int pad = 0;       // the script's own controller number
};

// What the frame needs from the machine: events in, pixels out. The SDL backend and the
// headless one implement it; nothing outside engine/platform knows which is running.
class Platform {
public:
    virtual ~Platform() = default;
    // Step 1 of the frame: platform events queued on Input (App::Frame then dispatches
    // them). `dt` is the frame's unscaled time. False: quit.
    virtual bool PollEvents(float dt) = 0;
    // Step 8: draw the active scenes. Drawing reads, never writes.
    virtual void Render() = 0;
    virtual bool IsHeadless() const = 0;
    // Device input made up by a script: it enters the next PollEvents through the same
    // path as the device's own touches and keys (never straight to a handler).
    virtual void Inject(const InjectedInput& input) = 0;
};

}  // namespace engine
