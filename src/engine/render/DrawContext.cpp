/*
 * Carries a renderer's triangles from its own units into a DrawList in pixels. Text lines become
 * quads and quads become triangles, which are cut against the sprite masks when asked; Emit then
 * applies opacity, transforms the positions and appends them. Masks and alpha are kept state, so
 * they must be set before the draws they are to affect.
 */
#include "engine/render/DrawContext.h"

#include "engine/render/Geometry.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

namespace engine {

DrawContext::DrawContext(DrawList& list, Affine2 toPixels, float pixelsPerUnit)
    : m_list(list), m_toPixels(toPixels), m_pixelsPerUnit(pixelsPerUnit) {}

void DrawContext::Emit(const Texture* texture, int rw, int rh, const WorldVertex* v, size_t count) {
    m_scratch.clear();
    m_scratch.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        Color c = v[i].color;
        c.a *= m_alpha;
        m_scratch.push_back(MakeVertex(m_toPixels.Apply(v[i].position), c, v[i].uv));
    }
    m_list.AddTriangles(texture, rw, rh, m_scratch.data(), static_cast<uint32_t>(m_scratch.size()));
}

std::vector<geometry::Polygon> DrawContext::CutAway(std::vector<geometry::Polygon> pieces, size_t maskCount) const {
    // Each round cuts the surviving pieces against one mask and passes on what lies outside it, so
    // the piece count can grow with every mask. A maskCount of 0 returns the input unchanged.
    for (size_t j = 0; j < maskCount && !pieces.empty(); ++j) {
        std::vector<geometry::Polygon> next;
        for (auto& p : pieces) {
            auto cut = geometry::ClipOutside(p, m_masks[j]);
            next.insert(next.end(), cut.begin(), cut.end());
        }
        pieces.swap(next);
    }
    return pieces;
}

void DrawContext::AddTriangles(const Texture* texture, int rasterWidth, int rasterHeight, const WorldVertex* v,
                               size_t count, SpriteMaskInteraction mask) {
    if (mask == SpriteMaskInteraction::None) {
        Emit(texture, rasterWidth, rasterHeight, v, count);
        return;
    }
    // Without masks nothing can be inside one. The outside case goes on and draws its triangles
    // whole.
    if (mask == SpriteMaskInteraction::VisibleInsideMask && m_masks.empty()) return;
    std::vector<WorldVertex> out;
    for (size_t t = 0; t + 2 < count; t += 3) {
        geometry::Polygon tri{v[t], v[t + 1], v[t + 2]};
        if (geometry::SignedArea({tri[0].position, tri[1].position, tri[2].position}) < 0) std::swap(tri[1], tri[2]);
        if (mask == SpriteMaskInteraction::VisibleInsideMask) {
            // Inside mask k but outside the masks before it, so overlaps draw once.
            for (size_t k = 0; k < m_masks.size(); ++k) {
                // With two overlapping masks, k = 0 draws all that mask 0 covers and k = 1 draws
                // mask 1 minus mask 0. Drawing the shared area twice would blend a translucent
                // sprite over itself.
                geometry::Polygon inside = geometry::ClipInside(tri, m_masks[k]);
                if (inside.empty()) continue;
                for (auto& p : CutAway({inside}, k)) geometry::Fan(p, out);
            }
        } else {
            for (auto& p : CutAway({tri}, m_masks.size())) geometry::Fan(p, out);
        }
    }
    Emit(texture, rasterWidth, rasterHeight, out.data(), out.size());
}

void DrawContext::AddQuad(const Texture* texture, int rasterWidth, int rasterHeight, const WorldVertex& a,
                          const WorldVertex& b, const WorldVertex& c, const WorldVertex& d,
                          SpriteMaskInteraction mask) {
    const WorldVertex v[6] = {a, b, c, a, c, d};
    AddTriangles(texture, rasterWidth, rasterHeight, v, 6, mask);
}

void DrawContext::AddTextLine(const std::string& line, const TextStyle& style, Color color, Vector2 origin,
                              Vector2 right, Vector2 down, SpriteMaskInteraction mask) {
    const Texture* tex = TextCache::Get(line, style);
    if (!tex) return;
    // The per-pixel steps are scaled to the whole texture: 200 pixels wide with right = (0.01, 0)
    // spans 2 units.
    Vector2 w = right * static_cast<float>(tex->width());
    Vector2 h = down * static_cast<float>(tex->height());
    AddQuad(tex, 0, 0, {origin, {0, 0}, color}, {origin + w, {1, 0}, color}, {origin + w + h, {1, 1}, color},
            {origin + h, {0, 1}, color}, mask);
}

}  // namespace engine
