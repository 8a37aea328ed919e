#pragma once

namespace engine {

// What the frame needs from the machine: events in, pixels out. The SDL backend and the
// headless one implement it; nothing outside engine/platform knows which is running.
class Platform {
public:
    virtual ~Platform() = default;
    // Step 1-2 of the frame: platform events to input, pointer ray-casts. `dt` is the
    // frame's unscaled time (the headless audio device advances by it). False: quit.
    virtual bool PollEvents(float dt) = 0;
    // Step 8: draw the active scenes. Drawing reads, never writes.
    virtual void Render() = 0;
    virtual bool IsHeadless() const = 0;
};

}  // namespace engine
