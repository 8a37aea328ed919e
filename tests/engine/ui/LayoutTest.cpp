/*
 * Checks where rects end up on the play field for given anchors, pivots, offsets and canvas scale.
 * Tests describe a rect in canvas units, let the canvas lay it out, and compare its world corners
 * with hand-computed pixels through WorldRect and ExpectRect. The starting field is 540 x 960 with
 * scale 0.5, so a pixel figure is half its canvas figure until a test replaces the platform. After
 * such a replacement, UpdateLayout has to run before world rects are read.
 */
#include "UiFixture.h"

#include "engine/core/Transform.h"

using engine::Vector2;
using engine::Vector3;

namespace {
// World (play-field pixel) rectangle of a RectTransform: x, y of its bottom-left corner.
engine::Rect WorldRect(const engine::RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    // Corner 0 is the bottom left and corner 2 the top right, so their difference is the size.
    // This holds only for rects that are not rotated.
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

void ExpectRect(engine::Rect got, engine::Rect want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.width, want.width, 0.01f);
    EXPECT_NEAR(got.height, want.height, 0.01f);
}
}  // namespace

TEST_F(UiTest, CanvasScalesTheReferenceLayoutToThePlayField) {
    // 540 x 960 is half of 1080 x 1920 in both directions.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    auto* rt = canvasObject->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rt->rect().width, 1080.f);
    EXPECT_FLOAT_EQ(rt->rect().height, 1920.f);
    ExpectRect(WorldRect(rt), {0, 0, 540, 960});

    // A wider field blends width and height ratios half and half, in log space.
    platform = std::make_unique<engine::HeadlessPlatform>(1080, 960);
    // The width ratio is 1 and the height ratio 0.5. Blending in log space gives their geometric
    // mean, about 0.707, where a plain average would give 0.75.
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(1.0f * 0.5f), 1e-5f);
    // A match of 0 uses the width ratio alone, 1080 / 1080 = 1, so the canvas becomes 960 units
    // tall to fill the field.
    canvas->SetMatchWidthOrHeight(0.f);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.f);
    canvas->UpdateLayout();
    ExpectRect(WorldRect(rt), {0, 0, 1080, 960});
}

TEST_F(UiTest, AnchorsPivotsAndOffsetsPlaceRects) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        engine::Rect world;  // play-field pixels, half the canvas units
    };
    // For the centred case, 200 x 100 units are 100 x 50 pixels around (270, 480), so the corner
    // is (220, 455). With stretched anchors the size is added to the parent's: 1080 - 100 = 980
    // units, or 490 pixels.
    const Case cases[] = {
        {"centre, centred pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {220, 455, 100, 50}},
        {"top-right corner, pivot at its top right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -40},
         {200, 100},
         {430, 890, 100, 50}},
        {"bottom-left, moved", {0, 0}, {0, 0}, {0, 0}, {100, 60}, {200, 100}, {50, 30, 100, 50}},
        {"stretched across, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {25, 50, 490, 860}},
        {"stretched along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 300}, {0, 810, 540, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* rt = Rect(c.what, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        ExpectRect(WorldRect(rt), c.world);
    }
}

TEST_F(UiTest, OffsetsAreCornerDistancesFromTheAnchors) {
    auto* rt = Rect("panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt->SetOffsetMin({40, 100});
    rt->SetOffsetMax({-60, -200});
    EXPECT_EQ(rt->offsetMin(), (Vector2{40, 100}));
    EXPECT_EQ(rt->offsetMax(), (Vector2{-60, -200}));
    // Size delta is offsetMax minus offsetMin: -60 - 40 = -100 and -200 - 100 = -300. The world
    // width is then (1080 - 100) / 2 = 490 pixels.
    EXPECT_EQ(rt->sizeDelta(), (Vector2{-100, -300}));
    ExpectRect(WorldRect(rt), {20, 50, 490, 810});

    // A child keeps its anchored place when the parent shrinks.
    auto* child = Rect("child", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, rt);
    // Pulls the parent's right edge in by 100 units, from pixel 510 to 460. The child's inset of
    // 10 units must remain 5 pixels, so its right edge moves from 505 to 455.
    rt->SetOffsetMax({-160, -200});
    canvas->UpdateLayout();
    engine::Rect parent = WorldRect(rt), c = WorldRect(child);
    EXPECT_NEAR(c.x + c.width, parent.x + parent.width - 5, 0.01f);
    EXPECT_NEAR(c.y + c.height, parent.y + parent.height - 5, 0.01f);
}

TEST_F(UiTest, MovingTheTransformMovesTheAnchoredPosition) {
    auto* rt = Rect("moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 100});
    Vector3 p = rt->transform()->localPosition();
    rt->transform()->SetLocalPosition({p.x + 30, p.y - 5, 0});
    // The local move of (30, -5) is added to the anchored position: (10 + 30, 20 - 5) = (40, 15).
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{40, 15}));
    // And a layout pass keeps it there.
    canvas->UpdateLayout();
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{40, 15}));
    EXPECT_EQ(Vector2(rt->transform()->localPosition()), (Vector2{40, 15}));
}

TEST_F(UiTest, WindowResizeReflowsStretchedAndCornerRects) {
    auto* bar = Rect("bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200});
    auto* corner = Rect("corner", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100});
    // The field now equals the reference size, so the scale goes from 0.5 to 1 and canvas units
    // equal pixels. The bar's bottom is 1920 - 200 = 1720 and the corner's left edge 1080 - 100 =
    // 980.
    platform = std::make_unique<engine::HeadlessPlatform>(1080, 1920);
    canvas->UpdateLayout();
    ExpectRect(WorldRect(bar), {0, 1720, 1080, 200});
    ExpectRect(WorldRect(corner), {980, 0, 100, 100});
}
