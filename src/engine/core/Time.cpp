#include "engine/core/Time.h"

namespace engine {

void Time::BeginFrame(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    s_unscaledDeltaTime = unscaledDt;
    s_deltaTime = unscaledDt * s_timeScale;
    s_unscaledTime += unscaledDt;
    s_time += s_deltaTime;
    ++s_frameCount;
}

void Time::Reset() {
    s_deltaTime = s_unscaledDeltaTime = 0;
    s_timeScale = 1;
    s_time = s_unscaledTime = s_fixedTime = 0;
    s_frameCount = 0;
    s_inFixedStep = false;
}

}  // namespace engine
