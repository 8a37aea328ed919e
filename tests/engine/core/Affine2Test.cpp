/*
 * Checks where affine maps send single points, comparing each coordinate to within 1e-5.
 */
#include <gtest/gtest.h>

#include "engine/core/Affine2.h"

using engine::Affine2;
using engine::Vector2;

TEST(Affine2, MapsRowByRowAndComposesRightToLeft) {
    struct Case {
        const char* what;
        Affine2 m;
        Vector2 in, out;
    };
    const Affine2 shear{1, 2, 0, 1, 0, 0};  // x' = x + 2y
    for (const auto& c : {
             Case{"identity", Affine2{}, {3, 4}, {3, 4}},
             Case{"shear along x uses b", shear, {1, 1}, {3, 1}},
             Case{"quarter turn", Affine2::FromTRS(0, 0, 90, 1, 1), {1, 0}, {0, 1}},
             Case{"scale then turn then move", Affine2::FromTRS(10, 5, 90, 2, 1), {1, 0}, {10, 7}},
             Case{"shear after the turn", shear * Affine2::FromTRS(0, 0, 90, 1, 1), {1, 0}, {2, 1}},
         }) {
        // The product applies its right factor first. In the last case the turn sends (1, 0) to
        // (0, 1), then the shear gives x = 0 + 2 * 1 = 2; the other order would end at (0, 1).
        SCOPED_TRACE(c.what);
        const Vector2 p = c.m.Apply(c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-5f);
        EXPECT_NEAR(p.y, c.out.y, 1e-5f);
    }
}
