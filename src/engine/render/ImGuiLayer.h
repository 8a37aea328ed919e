#pragma once

#include <memory>

namespace engine {

class DrawList;
class Texture;

// Dear ImGui inside the engine: one context per world, its input taken from OverlayInput,
// its font atlas a Texture that the platform uploads like any other, and what it draws
// appended to the frame's DrawList over the scene. An overlay calls Begin, its ImGui
// windows and End within one frame's Update; the platform's Render then draws what End
// left. Nothing is drawn in a frame without End. Lives in the world; main thread only.
class ImGuiLayer {
public:
    // Starts a UI frame the size of the play field, fed with the overlay's queued input.
    static void Begin();
    static void End();
    // Appends the triangles of this frame's End (none when it was not called this frame).
    static void AppendTo(DrawList& list);
    // The UI's size factor against a 540-pixel-wide play field.
    static float scale();
    static const Texture* fontTexture();
};

}  // namespace engine
