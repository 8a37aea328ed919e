/*
 * Checks UI graphics through the triangles they hand to the renderer. Measure builds a frame of
 * the whole scene and reduces its draw list to a covered area and a lowest alpha, which the fill
 * and group alpha tests read after changing component settings. Each call also counts as a drawn
 * frame for the text cache, so the text test repeats it to reuse and then age out entries. Sizes
 * are set in canvas units, but measured areas are in pixels.
 */
#include "UiFixture.h"

#include <cmath>

#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using engine::Vector2;

namespace {
// Covered area of a draw list in pixels, and the lowest vertex alpha.
struct Coverage {
    float area = 0;
    // Starts at the top of the byte range, so a frame with no vertices reports 255.
    int minAlpha = 255;
};
Coverage Measure() {
    engine::DrawList list;
    engine::SceneRenderer::BuildFrame(list);
    Coverage c;
    const auto& v = list.vertices();
    // Each three vertices form one triangle, and its area is half the absolute cross product of
    // two edges, so winding does not matter. Overlapping triangles are counted twice. Writing the
    // bound as i + 2 < size avoids the unsigned wrap that size - 2 would give on an empty list.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        c.area +=
            std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) /
            2;
        for (size_t k = i; k < i + 3; ++k) c.minAlpha = std::min<int>(c.minAlpha, v[k].a);
    }
    return c;
}
}  // namespace

TEST_F(UiTest, FillAmountCoversThatShareOfTheRect) {
    auto* rt = Rect("fill", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});  // 200 x 100 pixels
    auto* img = rt->gameObject()->AddComponent<engine::Image>();
    img->SetType(engine::ImageType::Filled);
    struct Case {
        engine::FillMethod method;
        int origin;
        bool clockwise;
    };
    const Case cases[] = {{engine::FillMethod::Horizontal, engine::FillOrigin::Left, true},
                          {engine::FillMethod::Horizontal, engine::FillOrigin::Right, true},
                          {engine::FillMethod::Vertical, engine::FillOrigin::Top, true},
                          {engine::FillMethod::Radial90, 2, true},
                          {engine::FillMethod::Radial180, 0, false},
                          {engine::FillMethod::Radial360, engine::FillOrigin::Radial360Top, true},
                          {engine::FillMethod::Radial360, engine::FillOrigin::Radial360Left, false}};
    for (const Case& c : cases) {
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillClockwise(c.clockwise);
        // Radial fills sweep angles, not areas; on a square rect a quarter turn is a quarter.
        rt->SetSizeDelta(c.method == engine::FillMethod::Horizontal || c.method == engine::FillMethod::Vertical
                             ? Vector2{400, 200}
                             : Vector2{200, 200});
        // The canvas scale is 0.5 in both directions, so pixel area is a quarter of the canvas
        // area: 400 * 200 / 4 = 20000 for the wide rect, 200 * 200 / 4 = 10000 for the square one.
        const float full = rt->rect().width * rt->rect().height / 4;
        for (float amount : {0.f, 0.25f, 0.5f, 1.f}) {
            SCOPED_TRACE(testing::Message()
                         << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount " << amount);
            img->SetFillAmount(amount);
            float want = full * amount;
            // A quarter of the 90 degree sweep is 22.5 degrees from a corner, which cuts a
            // triangle with legs s and s * tan(22.5). On the 100 pixel square that is about 2071,
            // not 2500. At 0.5 the edge runs along the diagonal, so the plain share holds again.
            if (c.method == engine::FillMethod::Radial90 && amount == 0.25f)
                want = full * std::tan(22.5f * 3.14159265f / 180) / 2;
            // Here the sweep turns about the middle of an edge. A quarter of 180 degrees is 45,
            // giving a triangle with both legs 50 pixels: 1250 of 10000, or one eighth.
            if (c.method == engine::FillMethod::Radial180 && amount == 0.25f) want = full * 0.125f;
            EXPECT_NEAR(Measure().area, want, 1.f);
        }
    }
}

TEST_F(UiTest, NativeSizeFollowsTheSpritePixels) {
    auto sprite = engine::Sprite::Load("demo/pick.png", 50.f);
    ASSERT_TRUE(sprite);
    auto* rt = Rect("icon", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* img = rt->gameObject()->AddComponent<engine::Image>();
    img->SetSprite(sprite);
    img->SetNativeSize();
    // 128 pixels at 50 per unit shows at 100 per canvas unit: 256 canvas units.
    EXPECT_EQ(rt->size(), (Vector2{256, 256}));
    // The rect began with stretched anchors, where its size would follow the parent. Setting the
    // native size has to collapse them to a point for the size to stay fixed.
    EXPECT_EQ(rt->anchorMin(), rt->anchorMax());
    // A missing file is a quiet null, not a crash.
    EXPECT_FALSE(engine::Sprite::Load("no/such/file.png"));
}

TEST_F(UiTest, CanvasGroupAlphaMultipliesDown) {
    auto* panel = Rect("panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel->gameObject()->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    auto* inner = Rect("inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, panel);
    inner->gameObject()->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    inner->gameObject()->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0.8f});
    // 0.5 * 0.5 * 0.8 = 0.2, so the byte alpha is about 51; the tolerance of 1 allows for
    // rounding. The lowest alpha is enough because the inner image is the only graphic this test
    // adds.
    EXPECT_NEAR(Measure().minAlpha, 255 * 0.2f, 1);
    panel->gameObject()->GetComponent<engine::CanvasGroup>()->SetAlpha(0);
    // With a parent alpha of zero, no triangle with any area may reach the draw list.
    EXPECT_FLOAT_EQ(Measure().area, 0);
}

TEST_F(UiTest, TextWrapsAtItsWidthAndReusesItsTextures) {
    auto* rt = Rect("label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100});
    auto* text = rt->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(40);
    text->SetText("one two three four five six");
    const float oneLine = engine::TextLayout::Make("x", {"DejaVuSans", engine::FontStyle::Normal, 40}).heightPx();
    EXPECT_GE(text->preferredHeight(), 2 * oneLine);
    text->SetWordWrap(false);
    EXPECT_FLOAT_EQ(text->preferredHeight(), oneLine);
    // Unwrapped, the line is wider than the 300 unit rect, which confirms that the wrapping above
    // was really forced by the width.
    EXPECT_GT(text->preferredWidth(), 300);

    // Empties the cache so that the count below comes only from this label's drawing.
    engine::TextCache::Clear();
    Measure();
    const size_t cached = engine::TextCache::size();
    EXPECT_EQ(cached, 1u);
    for (int i = 0; i < 5; ++i) Measure();
    EXPECT_EQ(engine::TextCache::size(), cached);
    text->SetText("changed");
    for (int i = 0; i < 200; ++i) Measure();  // the old line is dropped once unused for a while
    EXPECT_EQ(engine::TextCache::size(), 1u);
}
