#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include "engine/core/World.h"

namespace engine {

// The frame clock, set by App::Frame. Scaled values follow timeScale; unscaled ones are
// real frame time. Static, like the rest of the frame state.
class Time {
public:
    static float deltaTime() { return S().deltaTime; }
    static float unscaledDeltaTime() { return S().unscaledDeltaTime; }
    static float timeScale() { return S().timeScale; }
    static void SetTimeScale(float scale) { S().timeScale = scale < 0 ? 0 : scale; }
    static double time() { return S().time; }
    static double unscaledTime() { return S().unscaledTime; }
    static double realtimeSinceStartup() { return S().unscaledTime; }
    static int64_t frameCount() { return S().frameCount; }
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static double fixedTime() { return S().fixedTime; }
    static bool inFixedStep() { return S().inFixedStep; }
    // Seconds from the frame's audio update to its picture's present, averaged over the
    // last frames: how far ahead of the music clock a frame is drawn to be in time when
    // seen. 0 until a frame has been presented (always, headless).
    static float presentLead() { return S().presentLead; }

    static constexpr float kFixedDeltaTime = 0.02f;

    // Only App::Frame and tests call these.
    static void BeginFrame(float unscaledDt);
    static void SetFixedStep(bool inStep, double fixedTime) {
        S().inFixedStep = inStep;
        S().fixedTime = fixedTime;
    }
    static void Reset();
    static void AddPresentLatency(double seconds);

private:
    struct State {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float timeScale = 1;
        double time = 0;
        double unscaledTime = 0;
        double fixedTime = 0;
        int64_t frameCount = 0;
        bool inFixedStep = false;
        float presentLead = 0;
        std::array<float, 32> latencies{};
        size_t latencyCount = 0, latencyNext = 0;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
