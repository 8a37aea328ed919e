/*
 * Measures and draws a label by laying it out at a whole pixel size and scaling the result back to
 * canvas units. The factor k, units per texture pixel, links the two: widths are divided by it for
 * wrapping and results multiplied by it.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
int PixelSize(float units) { return std::clamp(static_cast<int>(std::lround(units)), 1, 512); }
}  // namespace

float Text::preferredWidth() const {
    TextStyle style{m_font, m_fontStyle, PixelSize(m_fontSize)};
    // Makes up for rounding and clamping of the pixel size: 40.4 units are laid out at 40 pixels,
    // so k is 1.01.
    float k = m_fontSize / static_cast<float>(style.pixelSize);
    return static_cast<float>(TextLayout::Make(m_text, style).widthPx) * k;
}

float Text::preferredHeight() const {
    TextStyle style{m_font, m_fontStyle, PixelSize(m_fontSize)};
    float k = m_fontSize / static_cast<float>(style.pixelSize);
    int wrap = 0;
    if (m_wordWrap)
        if (auto* rt = rectTransform()) wrap = static_cast<int>(rt->rect().width / k);
    return static_cast<float>(TextLayout::Make(m_text, style, wrap).heightPx()) * k;
}

void Text::DrawUI(DrawContext& ctx) const {
    auto* rt = rectTransform();
    if (!rt || m_text.empty() || m_fontSize <= 0) return;
    const Transform* t = transform();
    // Transforming the origin and both unit vectors gives the local axes in world space, with
    // rotation and scale included.
    Vector2 o = t->TransformPoint({0, 0, 0});
    Vector2 ax = Vector2(t->TransformPoint({1, 0, 0})) - o;
    Vector2 ay = Vector2(t->TransformPoint({0, 1, 0})) - o;
    float scale = ay.Magnitude();
    if (scale <= 0 || ax.Magnitude() <= 0) return;
    TextStyle style{m_font, m_fontStyle, PixelSize(m_fontSize * scale * ctx.pixelsPerUnit())};
    // Local units per texture pixel.
    float k = m_fontSize / static_cast<float>(style.pixelSize);
    Rect box = rt->rect();
    int wrapPx = m_wordWrap ? static_cast<int>(box.width / k) : 0;
    TextLayout layout = TextLayout::Make(m_text, style, wrapPx);
    // The alignment value is read as a 3 by 3 grid, columns from the left and rows from the top.
    int col = static_cast<int>(m_alignment) % 3, row = static_cast<int>(m_alignment) / 3;
    float textH = static_cast<float>(layout.heightPx()) * k;
    float top = box.y + box.height;
    // For a box from -50 to 50 and text 40 high, the first line's top lies at 20 and the block
    // ends at -20.
    if (row == 1) top = box.y + (box.height + textH) * 0.5f;
    if (row == 2) top = box.y + textH;
    // World steps for one texture pixel; down is negated because y grows upwards while lines run
    // downwards.
    Vector2 right = ax * k, down = -ay * k;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        float w = static_cast<float>(layout.lines[i].widthPx) * k;
        float x = col == 0 ? box.x : (col == 1 ? box.x + (box.width - w) * 0.5f : box.x + box.width - w);
        float y = top - static_cast<float>(i) * static_cast<float>(layout.lineHeightPx) * k;
        // Whole pixels keep glyphs crisp when the text is not rotated or scaled oddly.
        Vector2 origin = o + ax * x + ay * y;
        if (ax.y == 0 && ay.x == 0) origin = {std::round(origin.x), std::round(origin.y)};
        ctx.AddTextLine(layout.lines[i].text, style, color(), origin, right, down);
    }
}

}  // namespace engine
