/*
 * Places lines of text in world space around an anchor point. Draw() works out the text's height
 * in screen pixels, lays it out at that size and submits each line with an origin and per-pixel
 * axes. bounds() has no screen scale to go by, so it measures at a fixed size and scales the
 * result.
 */
#include "engine/render/TextRenderer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"
#include "engine/render/TextLayout.h"

namespace engine {

namespace {
// Fraction of the box to the left of / below the anchor point.
Vector2 AnchorFraction(TextAnchor a) {
    // Relies on the enum running row by row from the top left, three to a row: 0 gives (0, 1), 4
    // gives (0.5, 0.5) and 8 gives (1, 0). The integer division picks the row.
    int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, 1.f - (i / 3) * 0.5f};
}
}  // namespace

Bounds TextRenderer::bounds() const {
    TextStyle style{m_font, m_fontStyle, 64};
    TextLayout layout = TextLayout::Make(m_text, style);
    float unitsPerPx = m_characterSize / 64.f;
    Vector3 s = transform()->lossyScale();
    Vector2 size{layout.widthPx * unitsPerPx * std::fabs(s.x), layout.heightPx() * unitsPerPx * std::fabs(s.y)};
    Vector2 f = AnchorFraction(m_alignment);
    Vector3 p = transform()->position();
    // Moves from the anchor to the box centre: a left anchor (f.x 0) shifts it right by half the
    // width.
    return {{p.x + (0.5f - f.x) * size.x, p.y + (0.5f - f.y) * size.y, p.z}, {size.x, size.y, 0}};
}

void TextRenderer::Draw(DrawContext& ctx) const {
    if (m_text.empty() || m_characterSize <= 0) return;
    const Transform* t = transform();
    Vector2 o = t->TransformPoint({0, 0, 0});
    Vector2 ax = Vector2(t->TransformPoint({1, 0, 0})) - o;
    Vector2 ay = Vector2(t->TransformPoint({0, 1, 0})) - o;
    float heightPx = m_characterSize * ay.Magnitude() * ctx.pixelsPerUnit();
    int px = static_cast<int>(std::lround(heightPx));
    if (px < 1) return;
    // Above 512 pixels the texture stops growing and is stretched: text 1024 pixels high draws
    // each texture pixel 2 screen pixels wide. The world size holds because unitsPerPx divides by
    // the capped size.
    TextStyle style{m_font, m_fontStyle, std::min(px, 512)};
    TextLayout layout = TextLayout::Make(m_text, style);
    // One texture pixel in local units along each axis.
    float unitsPerPx = m_characterSize / static_cast<float>(style.pixelSize);
    Vector2 right = ax * unitsPerPx, down = -ay * unitsPerPx;
    Vector2 f = AnchorFraction(m_alignment);
    float boxW = static_cast<float>(layout.widthPx), boxH = static_cast<float>(layout.heightPx());
    // Top-left corner of the box, in texture pixels from the anchor.
    Vector2 topLeftPx{-f.x * boxW, (1.f - f.y) * boxH};
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const auto& line = layout.lines[i];
        // The anchor fraction also aligns each line within the box: with f.x 0.5, a 60 pixel line
        // in a 100 pixel box starts at -50 + 20 = -30.
        float lineX = topLeftPx.x + (boxW - static_cast<float>(line.widthPx)) * f.x;
        float lineY = topLeftPx.y - static_cast<float>(i) * layout.lineHeightPx;
        Vector2 origin = o + right * lineX + (-down) * lineY;
        ctx.AddTextLine(line.text, style, m_color, origin, right, down, maskInteraction());
    }
}

}  // namespace engine
