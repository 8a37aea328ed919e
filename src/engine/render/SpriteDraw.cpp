/*
 * Builds the quads and triangles for sprites, polygons and ellipses and passes them to the
 * DrawContext. Shapes are worked out in local units and each corner goes through the LocalFrame
 * into the world. DrawSpriteBox takes its texture coordinates from UVOf and, for vector art, a
 * raster size from VectorRasterSize. DrawSolidPolygon and DrawEllipse send untextured triangles
 * and soften their edges with Fringe, whose width in pixels LocalPerPixel converts to local units.
 */
#include "engine/render/SpriteDraw.h"

#include <cmath>

#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

// Sprite rects have y up while v runs down from the top, so v0 is the top edge. In a 100x100
// texture the rect (0, 75, 50, 25) gives u 0 to 0.5, v0 = 1 - 100/100 = 0 and v1 = 1 - 75/100 =
// 0.25.
SpriteUV UVOf(const Sprite& sprite) {
    const Texture& t = *sprite.texture();
    float tw = static_cast<float>(std::max(1, t.width())), th = static_cast<float>(std::max(1, t.height()));
    Rect r = sprite.rect();
    return {r.x / tw, 1.f - (r.y + r.height) / th, (r.x + r.width) / tw, 1.f - r.y / th};
}

// Picks the size at which to rasterise the whole texture so that the sprite's rect covers the
// wanted pixels; 0 x 0 for textures that are not vector art. The scale is rounded up to a quarter
// power of two, so small size changes keep the same raster. A 64x64 sprite filling its texture and
// drawn 100 pixels wide needs 1.5625, which rounds up to 2^0.75 = 1.68 and gives 108 pixels.
void VectorRasterSize(const Sprite& sprite, float pixelWidth, float pixelHeight, int& outW, int& outH) {
    outW = outH = 0;
    const Texture& t = *sprite.texture();
    if (t.kind() != Texture::Kind::Vector) return;
    Rect r = sprite.rect();
    float scale = std::max(pixelWidth / std::max(1.f, r.width), pixelHeight / std::max(1.f, r.height));
    // Keeps the logarithm finite when the drawn size is zero.
    scale = std::max(scale, 1.f / 64.f);
    float step = std::ceil(std::log2(scale) * 4.f) / 4.f;
    scale = std::exp2(step);
    outW = std::clamp(static_cast<int>(std::ceil(static_cast<float>(t.width()) * scale)), 1, 4096);
    outH = std::clamp(static_cast<int>(std::ceil(static_cast<float>(t.height()) * scale)), 1, 4096);
}

void DrawSpriteBox(DrawContext& ctx, const Sprite& sprite, const LocalFrame& frame, Rect box, Color color, bool sliced,
                   float pixelsPerUnit, SpriteMaskInteraction mask) {
    if (!sprite.texture()) return;
    const Texture* tex = sprite.texture().get();
    // The frame's axis lengths carry the object's scale, so this is the size on screen whatever
    // the rotation.
    float pxW = box.width * frame.axisX.Magnitude() * ctx.pixelsPerUnit();
    float pxH = box.height * frame.axisY.Magnitude() * ctx.pixelsPerUnit();
    int rw = 0, rh = 0;
    VectorRasterSize(sprite, std::fabs(pxW), std::fabs(pxH), rw, rh);
    SpriteUV uv = UVOf(sprite);
    SpriteBorder b = sprite.border();
    if (!sliced || b.IsZero()) {
        float x0 = box.x, y0 = box.y, x1 = box.x + box.width, y1 = box.y + box.height;
        ctx.AddQuad(tex, rw, rh, {frame(x0, y1), {uv.u0, uv.v0}, color}, {frame(x1, y1), {uv.u1, uv.v0}, color},
                    {frame(x1, y0), {uv.u1, uv.v1}, color}, {frame(x0, y0), {uv.u0, uv.v1}, color}, mask);
        return;
    }
    // Nine slices: border widths in local units, shrunk if the box is smaller than both.
    Rect r = sprite.rect();
    // Turns border pixels into local units; the plain quad above does not use pixelsPerUnit.
    float unit = 1.f / pixelsPerUnit;
    float l = b.left * unit, rr = b.right * unit, bo = b.bottom * unit, to = b.top * unit;
    // With borders of 8 and 12 in a box 10 wide, sx = 10 / 20 = 0.5 and they become 4 and 6,
    // leaving no middle column. The texture coordinates below keep the full borders, so the border
    // art is squeezed, not cropped.
    float sx = (l + rr) > box.width && (l + rr) > 0 ? box.width / (l + rr) : 1.f;
    float sy = (bo + to) > box.height && (bo + to) > 0 ? box.height / (bo + to) : 1.f;
    l *= sx, rr *= sx, bo *= sy, to *= sy;
    const float xs[4] = {box.x, box.x + l, box.x + box.width - rr, box.x + box.width};
    const float ys[4] = {box.y, box.y + bo, box.y + box.height - to, box.y + box.height};
    const float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
    const float us[4] = {uv.u0, uv.u0 + du * (b.left / r.width), uv.u1 - du * (b.right / r.width), uv.u1};
    // Runs from v1 down to v0 because ys goes from bottom to top.
    const float vs[4] = {uv.v1, uv.v1 - dv * (b.bottom / r.height), uv.v0 + dv * (b.top / r.height), uv.v0};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Drops slices with no area, such as those of a zero border or a squeezed-out middle.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            ctx.AddQuad(tex, rw, rh, {frame(xs[i], ys[j + 1]), {us[i], vs[j + 1]}, color},
                        {frame(xs[i + 1], ys[j + 1]), {us[i + 1], vs[j + 1]}, color},
                        {frame(xs[i + 1], ys[j]), {us[i + 1], vs[j]}, color},
                        {frame(xs[i], ys[j]), {us[i], vs[j]}, color}, mask);
        }
}

namespace {
// Local units that one screen pixel spans under this frame.
float LocalPerPixel(const DrawContext& ctx, const LocalFrame& frame) {
    // Uses the longer axis, so on a stretched frame the feather is at most the asked width. Axes
    // of length 2 at 50 pixels per unit give 1 / 100 = 0.01; a collapsed frame gives 0, for which
    // Fringe adds nothing.
    float scale = std::max(frame.axisX.Magnitude(), frame.axisY.Magnitude()) * ctx.pixelsPerUnit();
    return scale > 0 ? 1.f / scale : 0.f;
}

// A strip along a closed outline from full colour on the outline to clear `width` local
// units outwards (inwards when `outwards` is false). The outline is counter-clockwise.
void Fringe(std::vector<WorldVertex>& out, const LocalFrame& frame, const std::vector<Vector2>& ccw, float width,
            bool outwards, Color color) {
    const size_t n = ccw.size();
    if (n < 3 || width <= 0) return;
    std::vector<Vector2> offset(n);
    for (size_t i = 0; i < n; ++i) {
        Vector2 prev = ccw[(i + n - 1) % n], cur = ccw[i], next = ccw[(i + 1) % n];
        Vector2 e0 = (cur - prev).Normalized(), e1 = (next - cur).Normalized();
        // The right-hand side of each edge, which faces outwards only on a counter-clockwise
        // outline.
        Vector2 n0{e0.y, -e0.x}, n1{e1.y, -e1.x};
        Vector2 normal = (n0 + n1).Normalized();
        float cosHalf = Vector2::Dot(normal, n1);
        // Lengthens the corner offset so the strip keeps its width along both edges. At a square
        // corner cosHalf is 0.707 and the factor 1.414, moving the point by the full width along
        // each axis. The cap of 2 stops sharp corners from growing long spikes.
        float miter = cosHalf > 0.5f ? 1.f / cosHalf : 2.f;
        offset[i] = cur + normal * (width * miter * (outwards ? 1.f : -1.f));
    }
    const Color clear = color.WithAlpha(0);
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        WorldVertex a{frame(ccw[i]), {0, 0}, color}, b{frame(ccw[j]), {0, 0}, color};
        WorldVertex c{frame(offset[j]), {0, 0}, clear}, d{frame(offset[i]), {0, 0}, clear};
        out.insert(out.end(), {a, b, c, a, c, d});
    }
}
}  // namespace

// Fills the outline at full colour and adds the feather outside it, so the visible shape grows by
// about featherPx. The outline may wind either way; fewer than three points draw nothing.
void DrawSolidPolygon(DrawContext& ctx, const LocalFrame& frame, const std::vector<Vector2>& outline, Color color,
                      SpriteMaskInteraction mask, float featherPx) {
    if (outline.size() < 3) return;
    std::vector<WorldVertex> v;
    for (int i : geometry::Triangulate(outline)) v.push_back({frame(outline[static_cast<size_t>(i)]), {0, 0}, color});
    if (featherPx > 0) {
        std::vector<Vector2> ccw = outline;
        // Done on a copy, since Fringe would otherwise put the feather of a clockwise outline on
        // its inside.
        geometry::MakeCounterClockwise(ccw);
        Fringe(v, frame, ccw, featherPx * LocalPerPixel(ctx, frame), true, color);
    }
    ctx.AddTriangles(nullptr, 0, 0, v.data(), v.size(), mask);
}

// Draws a disc when `inner` is 0 or less, else a ring. The radii are in local units, and unequal
// frame axes make the circle an ellipse. The segment count follows the larger on-screen radius, so
// the outline stays smooth along the longer axis.
void DrawEllipse(DrawContext& ctx, const LocalFrame& frame, float outer, float inner, Color color,
                 SpriteMaskInteraction mask, float featherPx) {
    float scale = std::max(frame.axisX.Magnitude(), frame.axisY.Magnitude());
    int n = geometry::CircleSegments(outer * scale * ctx.pixelsPerUnit());
    std::vector<WorldVertex> v;
    v.reserve(static_cast<size_t>(n) * 12);
    // The last segment ends on exactly the first point (i % n): two nearly equal points
    // leave a sliver that translucent discs show as a bright line. Half a segment off the
    // axes keeps any remaining seam off the pixel rows.
    auto point = [&](float r, int i) {
        float a = (static_cast<float>(i % n) + 0.5f) / static_cast<float>(n) * 2.f * Mathf::PI;
        return Vector2{r * std::cos(a), r * std::sin(a)};
    };
    auto at = [&](float r, int i) { return WorldVertex{frame(point(r, i)), {0, 0}, color}; };
    for (int i = 0; i < n; ++i) {
        if (inner <= 0) {
            v.push_back({frame(0, 0), {0, 0}, color});
            v.push_back(at(outer, i));
            v.push_back(at(outer, i + 1));
        } else {
            WorldVertex a = at(inner, i), b = at(outer, i), c = at(outer, i + 1), d = at(inner, i + 1);
            v.insert(v.end(), {a, b, c, a, c, d});
        }
    }
    if (featherPx > 0) {
        const float w = featherPx * LocalPerPixel(ctx, frame);
        std::vector<Vector2> ring;
        ring.reserve(static_cast<size_t>(n));
        // The points run by increasing angle, so they are already counter-clockwise as Fringe
        // needs.
        for (int i = 0; i < n; ++i) ring.push_back(point(outer, i));
        Fringe(v, frame, ring, w, true, color);
        if (inner > 0) {
            ring.clear();
            for (int i = 0; i < n; ++i) ring.push_back(point(inner, i));
            // The inner feather goes into the hole, and its width is capped at the hole's radius:
            // a hole of 0.01 with a feather of 0.02 gets 0.01.
            Fringe(v, frame, ring, std::min(w, inner), false, color);
        }
    }
    ctx.AddTriangles(nullptr, 0, 0, v.data(), v.size(), mask);
}

}  // namespace engine
