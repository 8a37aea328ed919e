#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/render/DrawList.h"

namespace engine {

// The real window: a resizable, high-DPI window (portrait 540 x 960 points unless told),
// an SDL renderer, the 9:16 play field letterboxed inside it, mouse / touch / keyboard
// events into Input and the event system, and the frame drawn from the scene's draw list.
// With `softwareRenderer` it pins SDL's software renderer (screenshots, golden images).
// Owned by main (or a test); one at a time; Init before use.
class SdlPlatform : public Platform {
public:
    struct Options {
        std::string title = "Strumline";
        int width = 540, height = 960;
        bool softwareRenderer = false;
        bool vsync = true;
        bool hidden = false;
        // With no display and no SDL_VIDEODRIVER set, draw off screen on SDL's dummy driver
        // (SDL's offscreen driver works too when asked for, but loads EGL, which leaks).
        bool offscreenWithoutDisplay = false;

        // For pictures and measurements: the software renderer (the same pixels on every
        // machine), a hidden window, no vsync, and off screen when there is no display.
        static Options Offscreen(int widthPx = 540, int heightPx = 960) {
            Options o;
            o.width = widthPx;
            o.height = heightPx;
            o.softwareRenderer = true;
            o.vsync = false;
            o.hidden = true;
            o.offscreenWithoutDisplay = true;
            return o;
        }
    };

    SdlPlatform();
    ~SdlPlatform() override;

    // False (and `error`) when no window or renderer can be made, or when there is no
    // display and SDL would fall back on its offscreen or dummy driver without being asked
    // (by SDL_VIDEODRIVER or `offscreenWithoutDisplay`).
    bool Init(const Options& options, std::string* error = nullptr);
    bool PollEvents(float dt) override;
    void Render() override;
    bool IsHeadless() const override { return false; }
    // As SDL touch and key events on SDL's own queue, read back by the next PollEvents.
    void Inject(const InjectedInput& input) override;

    // Writes the last presented frame (the play field) as a PNG.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
    // Draws a draw list (benchmarks compare this path with bare SDL calls).
    void Submit(const DrawList& list);
    void Present();
    // Sleeps so frames start 1/fps apart (when vsync has not already waited) and returns
    // the real time since the previous call, at most 0.1 s. fps 0: Device's target frame
    // rate (none when it is -1). Also applies Device's vsync setting when it changed.
    float PaceFrame(int fps = 0);
    // The SDL_Renderer*, for the benchmark's bare loop only.
    void* nativeRenderer() const;
    // Vector art rasterised so far, and GPU textures held now (tests, benchmarks).
    uint64_t rasterCount() const;
    size_t textureCount() const;
    // Times a cached sorting group's picture was drawn into its texture (tests).
    uint64_t layerDrawCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
