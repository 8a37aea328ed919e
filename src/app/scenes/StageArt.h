#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The art of the level's stage: the layered backgrounds of
// assets/art/backgrounds/backgrounds.json, the two lanes drawn along their paths and the
// hit point marks. The "Game" scene builder calls these while it builds; each returns
// false (and adds nothing) when the art cannot be read, and the builder then keeps its
// plain shapes. Stateless apart from the manifest, read once per process.
namespace StageArt {

// Adds background `index`'s layers (wrapping round the manifest's list) and the platform
// art at `platformY` under `background`, on the "Background" sorting layer.
bool AddBackground(engine::GameObject* background, size_t index, float platformY);

// Draws both lanes under `parent`: the right one along `pathRight` from its first point
// down to `bottomY`, the left one mirrored about x = 0, on the "Platform" layer.
bool AddLanes(engine::Transform* parent, const std::vector<engine::Vector3>& pathRight, float bottomY);

// The mark of one lane's hit point, drawn at the hit point's object.
bool AddHitPoint(engine::GameObject* hitPoint, bool right);

}  // namespace StageArt
