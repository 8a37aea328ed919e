#pragma once

#include <string>
#include <vector>

#include "engine/core/Affine2.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture;

// A corner of a triangle in world (or canvas) units.
struct WorldVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

// What a renderer draws into for one camera (or one canvas): maps its units to play-field
// pixels, cuts triangles to the sprite masks as the renderer asks, and multiplies in an
// opacity (canvas groups). Made by SceneRenderer for the duration of a frame.
class DrawContext {
public:
    DrawContext(DrawList& list, Affine2 toPixels, float pixelsPerUnit);

    // Triangles (3 vertices each) with an optional texture; vector textures are rasterised
    // at rasterWidth x rasterHeight pixels.
    void AddTriangles(const Texture* texture, int rasterWidth, int rasterHeight, const WorldVertex* v, size_t count,
                      SpriteMaskInteraction mask = SpriteMaskInteraction::None);
    // A textured or solid quad, corners in order around it.
    void AddQuad(const Texture* texture, int rasterWidth, int rasterHeight, const WorldVertex& a, const WorldVertex& b,
                 const WorldVertex& c, const WorldVertex& d, SpriteMaskInteraction mask = SpriteMaskInteraction::None);
    // One line of text: its texture's top-left corner at `origin`; `right` and `down` are
    // what one texture pixel spans, in these units, along its rows and columns.
    void AddTextLine(const std::string& line, const TextStyle& style, Color color, Vector2 origin, Vector2 right,
                     Vector2 down, SpriteMaskInteraction mask = SpriteMaskInteraction::None);

    Vector2 ToPixels(Vector2 p) const { return m_toPixels.Apply(p); }
    // Pixels per unit of this context (for sizing rasterised art).
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    float alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = a; }
    void SetClip(ClipRect clip) { m_list.SetClip(clip); }
    ClipRect clip() const { return m_list.clip(); }
    DrawList& list() { return m_list; }

    // The world polygons of the enabled sprite masks, taken once per frame.
    void SetMasks(std::vector<std::vector<Vector2>> masks) { m_masks = std::move(masks); }

private:
    void Emit(const Texture* texture, int rw, int rh, const WorldVertex* v, size_t count);
    // The parts of `pieces` outside the first `maskCount` masks.
    std::vector<std::vector<WorldVertex>> CutAway(std::vector<std::vector<WorldVertex>> pieces, size_t maskCount) const;
    DrawList& m_list;
    Affine2 m_toPixels;
    float m_pixelsPerUnit;
    float m_alpha = 1.f;
    std::vector<std::vector<Vector2>> m_masks;
    std::vector<DrawVertex> m_scratch;
};

}  // namespace engine
