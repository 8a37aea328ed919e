#pragma once

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

// One judgement box around a hit point: extents in front of, behind, above and below it.
// A plain record set by the scene (assets/gameplay/game.json); held by HitPoint.
struct DetectRange {
    float _front = 1;
    float _behind = 1;
    float _up = 1;
    float _down = 1;

    // Edges count as inside. A transform facing left (negative x scale) swaps front and behind.
    bool IsOverlap(const engine::Transform& center, engine::Vector3 point) const;
    bool operator==(const DetectRange&) const = default;
};
