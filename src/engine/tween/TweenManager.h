#pragma once

namespace engine {

// Advances every live tween and delayed call once per frame (App::Frame calls Step).
class TweenManager {
public:
    static void Step(float scaledDt, float unscaledDt);
};

}  // namespace engine
