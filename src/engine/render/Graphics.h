#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

// The drawing surface as the game sees it: the letterboxed 9:16 play field in device
// pixels (sharp on high-DPI screens) and where it sits in the window. The platform backend sets it every frame;
// headless keeps its configured size (540 x 960 unless told). Static: one screen.
class Graphics {
public:
    // Size of the play field in device pixels.
    static int screenWidth() { return S().width; }
    static int screenHeight() { return S().height; }
    static Vector2 screenSize() { return {static_cast<float>(S().width), static_cast<float>(S().height)}; }
    // Device pixels per window point (2 on a typical high-DPI screen).
    static float pixelDensity() { return S().density; }
    // Where the play field sits in the drawable, in device pixels (the letterbox offset).
    static Rect viewportInDrawable() { return S().viewport; }

    // Also what Device::screenWidth / screenHeight report.
    static void SetScreenSize(int width, int height);
    static void SetPixelDensity(float density) { S().density = density > 0 ? density : 1.f; }
    static void SetViewport(Rect viewport) { S().viewport = viewport; }

    // The aspect the play field keeps: width / height.
    static constexpr float kAspect = 9.f / 16.f;
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
    // The largest 9:16 rectangle centred in a drawable of this size.
    static Rect Letterbox(int drawableWidth, int drawableHeight);

    static void Reset();

private:
    struct State {
        int width = kDefaultWidth;
        int height = kDefaultHeight;
        float density = 1.f;
        Rect viewport{0, 0, kDefaultWidth, kDefaultHeight};
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
