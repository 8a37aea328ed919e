#pragma once

#include <cstdint>

namespace engine {

// The frame clock, set by App::Frame. Scaled values follow timeScale; unscaled ones are
// real frame time. Static, like the rest of the frame state.
class Time {
public:
    static float deltaTime() { return s_deltaTime; }
    static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
    static float timeScale() { return s_timeScale; }
    static void SetTimeScale(float scale) { s_timeScale = scale < 0 ? 0 : scale; }
    static double time() { return s_time; }
    static double unscaledTime() { return s_unscaledTime; }
    static double realtimeSinceStartup() { return s_unscaledTime; }
    static int64_t frameCount() { return s_frameCount; }
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static double fixedTime() { return s_fixedTime; }
    static bool inFixedStep() { return s_inFixedStep; }

    static constexpr float kFixedDeltaTime = 0.02f;

    // Only App::Frame and tests call these.
    static void BeginFrame(float unscaledDt);
    static void SetFixedStep(bool inStep, double fixedTime) {
        s_inFixedStep = inStep;
        s_fixedTime = fixedTime;
    }
    static void Reset();

private:
    static inline float s_deltaTime = 0;
    static inline float s_unscaledDeltaTime = 0;
    static inline float s_timeScale = 1;
    static inline double s_time = 0;
    static inline double s_unscaledTime = 0;
    static inline double s_fixedTime = 0;
    static inline int64_t s_frameCount = 0;
    static inline bool s_inFixedStep = false;
};

}  // namespace engine
