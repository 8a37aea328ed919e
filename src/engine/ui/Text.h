#pragma once

#include <string>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A label in its rect: font (DejaVu Sans unless told), size in canvas units, style,
// alignment, word wrap or overflow. Text is rasterised through SDL2_ttf at the pixel
// size it appears and the textures are cached. Does not catch pointer rays unless
// raycastTarget is set (labels on buttons let the button take the press). A UI component.
class Text : public Graphic {
public:
    Text() { SetRaycastTarget(false); }

    const std::string& text() const { return m_text; }
    void SetText(std::string t) {
        m_text = std::move(t);
        detail::NoteStructureEdit();
    }
    float fontSize() const { return m_fontSize; }
    void SetFontSize(float s) {
        m_fontSize = s;
        detail::NoteStructureEdit();
    }
    const std::string& font() const { return m_font; }
    void SetFont(std::string f) { m_font = std::move(f); }
    FontStyle fontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle s) { m_fontStyle = s; }
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a) { m_alignment = a; }
    // Wrap words at the rect's width (true) or let lines run over.
    bool wordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool v) { m_wordWrap = v; }

    // Size the text needs at its font size, in canvas units (no wrapping for the width).
    float preferredWidth() const;
    float preferredHeight() const;

    void DrawUI(DrawContext& ctx) const override;

private:
    std::string m_text;
    float m_fontSize = 40.f;
    std::string m_font = "DejaVuSans";
    FontStyle m_fontStyle = FontStyle::Normal;
    TextAnchor m_alignment = TextAnchor::MiddleCenter;
    bool m_wordWrap = true;
};

}  // namespace engine
