#pragma once

#include <cstdint>

namespace engine {

class Platform;

// Drives frames: the whole frame order lives in Frame(). A headless App (no platform)
// steps the scene with a fixed dt as fast as the CPU allows; tests use it directly.
class App {
public:
    explicit App(Platform* platform = nullptr) : m_platform(platform) {}

    void Frame(float dt);
    // Runs `frames` frames of `dt` each, or until Quit(). Returns the frames run.
    int64_t RunFrames(int64_t frames, float dt);
    void Quit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }

private:
    Platform* m_platform;
    double m_fixedAccumulator = 0;
    double m_fixedTime = 0;
    bool m_quit = false;
};

}  // namespace engine
