#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

// How canvases draw and catch rays: a walk of the canvas's tree in hierarchy order with
// the canvas groups' alpha and the rect masks' clipping. Internal to the engine.
namespace engine {

class Canvas;
class GameObject;
class Graphic;

void DrawCanvas(const Canvas& canvas, DrawList& out);
// Graphics of this canvas (not of nested canvases that sort on their own) that the point
// hits, topmost first.
void RaycastCanvas(const Canvas& canvas, Vector2 screenPoint, std::vector<const Graphic*>& hitsTopFirst);
// The play-field pixel rectangle (y down) an object is clipped to by rect masks above it.
ClipRect ClipFor(const GameObject* object);

}  // namespace engine
