#pragma once

#include "engine/render/DrawList.h"

namespace engine {

// Turns the scene into one frame's draw list: every enabled camera by depth (clear, then
// its world renderers sorted by sorting group, layer, order in layer, distance and enable
// order, with screen-space-camera canvases sorted among them), then the overlay canvases
// by sort order. Runs the UI layout first. Reads the scene, never writes it (apart from
// the layout). Static: there is one screen.
class SceneRenderer {
public:
    static void BuildFrame(DrawList& out);
    // Layout of every canvas (anchors, layout groups, scroll views) without drawing.
    static void UpdateLayout();
    // The same, unless the last pass was the previous frame's and nothing it depends on
    // has changed since: the start of a frame, where rays need the layout that was shown.
    static void UpdateLayoutIfStale();
    // Every textured draw the loaded scenes can make, at the size each would have now:
    // world renderers and UI images of inactive objects and disabled components too
    // (pooled instances, effects shown later). The backend rasterises these up front so
    // art appearing mid-level does not stall a frame. Order and clipping mean nothing.
    static void BuildPrewarm(DrawList& out);
};

}  // namespace engine
