#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// Borders of a nine-slice sprite in pixels: left, bottom, right, top.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

// A rectangle of a texture with a pivot and a pixels-per-unit scale: what SpriteRenderer
// and Image draw. Immutable once made and shared (shared_ptr) by everything showing it;
// it keeps its texture alive. Sprite::Load caches by path, so loading twice is cheap.
class Sprite {
public:
    // A PNG or SVG file by its path under the assets folder (AppPaths::ReadAsset).
    // Null (and one logged line) when the file is missing or unreadable.
    static std::shared_ptr<Sprite> Load(const std::string& path, float pixelsPerUnit = 100.f);
    // `rect` in texture pixels with y up from the bottom (as sprite editors give it);
    // `pivot` normalised in the rect (0.5, 0.5 is the centre).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.f, SpriteBorder border = {});
    // A 1x1 opaque white sprite (tinted by the renderer's colour).
    static std::shared_ptr<Sprite> White();

    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    Rect rect() const { return m_rect; }
    Vector2 pivot() const { return m_pivot; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    SpriteBorder border() const { return m_border; }
    // Size in world units (rect / pixelsPerUnit).
    Vector2 size() const { return {m_rect.width / m_pixelsPerUnit, m_rect.height / m_pixelsPerUnit}; }
    const std::string& name() const { return m_name; }

private:
    std::shared_ptr<Texture> m_texture;
    Rect m_rect;
    Vector2 m_pivot{0.5f, 0.5f};
    float m_pixelsPerUnit = 100.f;
    SpriteBorder m_border;
    std::string m_name;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
