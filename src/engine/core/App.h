#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/World.h"

namespace engine {

class Platform;

// Drives frames: the whole frame order lives in Frame(). A headless App (no platform)
// steps the scene with a fixed dt as fast as the CPU allows; tests use it directly.
// Frames run in the current World; an App made while none is current makes its own and
// destroys it with itself.
class App {
public:
    explicit App(Platform* platform = nullptr)
        : m_ownWorld(World::HasCurrent() ? nullptr : std::make_unique<World>()), m_platform(platform) {}
    ~App() = default;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    void Frame(float dt);
    // Runs `frames` frames of `dt` each, or until Quit(). Returns the frames run.
    int64_t RunFrames(int64_t frames, float dt);
    void Quit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }
    // Off: frames run without drawing (an off-screen run that only needs some of them).
    void SetDrawing(bool drawing) { m_drawing = drawing; }

private:
    std::unique_ptr<World> m_ownWorld;
    Platform* m_platform;
    bool m_drawing = true;
    double m_fixedAccumulator = 0;
    double m_fixedTime = 0;
    bool m_quit = false;
};

}  // namespace engine
