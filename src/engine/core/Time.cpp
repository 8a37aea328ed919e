#include "engine/core/Time.h"

namespace engine {

void Time::BeginFrame(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    S().unscaledDeltaTime = unscaledDt;
    S().deltaTime = unscaledDt * S().timeScale;
    S().unscaledTime += unscaledDt;
    S().time += S().deltaTime;
    ++S().frameCount;
}

void Time::Reset() {
    S().deltaTime = S().unscaledDeltaTime = 0;
    S().timeScale = 1;
    S().time = S().unscaledTime = S().fixedTime = 0;
    S().frameCount = 0;
    S().inFixedStep = false;
}

}  // namespace engine
