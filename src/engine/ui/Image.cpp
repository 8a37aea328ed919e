/*
 * Turns an image's rect, sprite and fill settings into triangles. DrawUI takes the local box,
 * shrinks it if the aspect is to be kept, then hands simple and sliced images to the sprite
 * helpers. Filled images go through FillPolygon, which works in 0..1 coordinates so that the same
 * point gives both the position in the box and the texture coordinate.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"
#include "engine/render/SpriteDraw.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Measures the transformed origin and unit axes, so the frame carries the object's position,
// rotation and scale.
LocalFrame FrameOf(const Transform* t) {
    Vector2 o = t->TransformPoint({0, 0, 0});
    return {o, Vector2(t->TransformPoint({1, 0, 0})) - o, Vector2(t->TransformPoint({0, 1, 0})) - o};
}

// The filled part of the unit square as a polygon (star-shaped from its first point for
// the radial kinds), in 0..1 coordinates.
std::vector<Vector2> FillPolygon(FillMethod method, int origin, float amount, bool clockwise) {
    if (amount <= 0) return {};
    if (method == FillMethod::Horizontal) {
        // From the right, an amount of 0.3 covers x 0.7 to 1.
        float x0 = origin == FillOrigin::Right ? 1.f - amount : 0.f, x1 = x0 + amount;
        return {{x0, 0}, {x1, 0}, {x1, 1}, {x0, 1}};
    }
    if (method == FillMethod::Vertical) {
        float y0 = origin == FillOrigin::Top ? 1.f - amount : 0.f, y1 = y0 + amount;
        return {{0, y0}, {1, y0}, {1, y1}, {0, y1}};
    }
    Vector2 pivot;
    float start = 0, sweep = 0;
    switch (method) {
        case FillMethod::Radial90: {
            // Pivots by origin, each with the angle in degrees where a clockwise sweep begins.
            // Origin 0 turns about the bottom left corner from 90 (up) to 0 (right).
            const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            const float starts[4] = {90, 0, -90, 180};
            // Masking with 3 keeps the index inside the tables for any origin value, so 5 acts as
            // 1.
            pivot = corners[origin & 3];
            start = starts[origin & 3];
            sweep = 90;
            break;
        }
        case FillMethod::Radial180: {
            const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            const float starts[4] = {180, 90, 0, -90};
            pivot = edges[origin & 3];
            start = starts[origin & 3];
            sweep = 180;
            break;
        }
        default: {
            const float starts[4] = {-90, 0, 90, 180};
            pivot = {0.5f, 0.5f};
            start = starts[origin & 3];
            sweep = 360;
            break;
        }
    }
    // In a full turn both ends of the sweep meet at one boundary point, so the plain square is
    // returned instead.
    if (amount >= 1 && sweep == 360) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float dir = clockwise ? -1.f : 1.f;
    // Counter-clockwise fills start at the far end of the sweep so they grow the other way.
    if (!clockwise && sweep < 360) start -= sweep;
    // Follows a ray from the pivot to the nearest side of the square. The 1e-6 thresholds matter:
    // the float cosine of 90 degrees is slightly off zero, and with a pivot on the left side that
    // would give a distance of 0 and collapse the point onto the pivot.
    auto boundary = [&](float deg) {
        float a = deg * Mathf::Deg2Rad;
        Vector2 d{std::cos(a), std::sin(a)};
        float t = 1e30f;
        if (d.x > 1e-6f) t = std::min(t, (1 - pivot.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -pivot.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1 - pivot.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -pivot.y / d.y);
        return pivot + d * t;
    };
    const float total = sweep * Mathf::Clamp01(amount);
    std::vector<std::pair<float, Vector2>> pts;
    pts.push_back({0.f, boundary(start)});
    const Vector2 square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vector2 c : square) {
        Vector2 v = c - pivot;
        // A corner that is the pivot itself has no angle.
        if (v.SqrMagnitude() < 1e-8f) continue;
        float a = std::atan2(v.y, v.x) * Mathf::Rad2Deg;
        // Degrees travelled from start in the fill direction; adding 720 keeps fmod's input
        // positive. For a clockwise fill from -90, the bottom left corner at -135 gives 765, so
        // 45, and the top left at 135 gives 495, so 135.
        float rel = std::fmod((a - start) * dir + 720.f, 360.f);
        // Corners at either end of the sweep are left out, as the boundary points already cover
        // them.
        if (rel > 1e-4f && rel < total - 1e-4f) pts.push_back({rel, c});
    }
    pts.push_back({total, boundary(start + dir * total)});
    std::sort(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Vector2> out{pivot};
    for (auto& p : pts) out.push_back(p.second);
    return out;
}
}  // namespace

void Image::SetNativeSize() {
    const SpritePtr& s = overrideSprite();
    auto* rt = rectTransform();
    if (!s || !rt) return;
    // A sprite at 200 pixels per unit gives 0.5, so 300 pixels become 150 canvas units.
    float unitsPerPixel = Canvas::kReferencePixelsPerUnit / s->pixelsPerUnit();
    // With both anchors at one point the parent adds nothing to the size, so sizeDelta is the size
    // itself.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({s->rect().width * unitsPerPixel, s->rect().height * unitsPerPixel});
}

void Image::DrawUI(DrawContext& ctx) const {
    auto* rt = rectTransform();
    if (!rt) return;
    Rect box = rt->rect();
    if (box.width <= 0 || box.height <= 0) return;
    LocalFrame frame = FrameOf(transform());
    const SpritePtr& sprite = overrideSprite();
    const Color c = color();
    if (sprite && m_preserveAspect && m_type != ImageType::Sliced) {
        float sa = sprite->rect().width / std::max(1.f, sprite->rect().height);
        float ra = box.width / box.height;
        // Shrinks the side that is too long and shifts the box by the pivot's share of the slack,
        // so the pivot stays put. A 2:1 sprite in a 200 x 200 box with a centred pivot gets height
        // 100, and y goes from -100 to -50.
        if (sa > ra) {
            float h = box.width / sa;
            box.y += (box.height - h) * rt->pivot().y;
            box.height = h;
        } else {
            float w = box.height * sa;
            box.x += (box.width - w) * rt->pivot().x;
            box.width = w;
        }
    }
    if (m_type != ImageType::Filled) {
        if (!sprite) {
            std::vector<Vector2> quad{{box.x, box.y},
                                      {box.x + box.width, box.y},
                                      {box.x + box.width, box.y + box.height},
                                      {box.x, box.y + box.height}};
            DrawSolidPolygon(ctx, frame, quad, c, SpriteMaskInteraction::None);
            return;
        }
        DrawSpriteBox(ctx, *sprite, frame, box, c, m_type == ImageType::Sliced,
                      sprite->pixelsPerUnit() / Canvas::kReferencePixelsPerUnit, SpriteMaskInteraction::None);
        return;
    }
    auto poly = FillPolygon(m_fillMethod, m_fillOrigin, m_fillAmount, m_fillClockwise);
    if (poly.size() < 3) return;
    const Texture* tex = sprite ? sprite->texture().get() : nullptr;
    SpriteUV uv = sprite ? UVOf(*sprite) : SpriteUV{0, 0, 1, 1};
    int rw = 0, rh = 0;
    if (sprite)
        VectorRasterSize(*sprite, box.width * frame.axisX.Magnitude(), box.height * frame.axisY.Magnitude(), rw, rh);
    std::vector<WorldVertex> v;
    auto vert = [&](Vector2 n) {
        Vector2 local{box.x + n.x * box.width, box.y + n.y * box.height};
        // v runs opposite to y: the bottom of the box samples v1 and the top v0.
        return WorldVertex{frame(local), {uv.u0 + (uv.u1 - uv.u0) * n.x, uv.v1 + (uv.v0 - uv.v1) * n.y}, c};
    };
    // A fan around the first point, which the polygon can be seen from in full; n points give n -
    // 2 triangles.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        v.push_back(vert(poly[0]));
        v.push_back(vert(poly[i]));
        v.push_back(vert(poly[i + 1]));
    }
    ctx.AddTriangles(tex, rw, rh, v.data(), v.size());
}

}  // namespace engine
