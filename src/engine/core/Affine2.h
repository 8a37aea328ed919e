#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

// A 2D affine map, row by row: x' = a x + b y + tx, y' = c x + d y + ty. The renderer maps
// units to pixels with it and skeletons pose their bones with it.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    // This after `o`: (this * o).Apply(p) == Apply(o.Apply(p)).
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
                c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }
    // Scale, then rotate (degrees, counter-clockwise), then move.
    static Affine2 FromTRS(float x, float y, float rotationDeg, float sx, float sy) {
        const float r = rotationDeg * Mathf::Deg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * sx, -sn * sy, sn * sx, cs * sy, x, y};
    }
};

}  // namespace engine
