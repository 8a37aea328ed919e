#pragma once

#include <string>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace engine {

// A line (or lines, split at '\n') of text in world space: judgement words and floating
// numbers. `characterSize` is the glyph height in world units; the text is rasterised at
// the pixel size it is drawn at, through the text cache. A component of its object.
class TextRenderer : public Renderer {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string t) { m_text = std::move(t); }
    Color color() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    float characterSize() const { return m_characterSize; }
    void SetCharacterSize(float s) { m_characterSize = s; }
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a) { m_alignment = a; }
    const std::string& font() const { return m_font; }
    void SetFont(std::string f) { m_font = std::move(f); }
    FontStyle fontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle s) { m_fontStyle = s; }

    Bounds bounds() const override;
    void Draw(DrawContext& ctx) const override;

private:
    std::string m_text;
    Color m_color = Color::white();
    float m_characterSize = 0.5f;
    TextAnchor m_alignment = TextAnchor::MiddleCenter;
    std::string m_font = "DejaVuSans";
    FontStyle m_fontStyle = FontStyle::Normal;
};

}  // namespace engine
