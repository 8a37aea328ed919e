#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

// One corner of a triangle as the backend draws it: play-field pixels (origin top left,
// y down), colour as bytes, texture coordinates 0..1.
struct DrawVertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

// A clip rectangle in play-field pixels (y down); width < 0 means "no clip".
struct ClipRect {
    int x = 0, y = 0, width = -1, height = -1;
    bool IsNone() const { return width < 0; }
    bool operator==(const ClipRect&) const = default;
};

// A run of triangles with one texture (none: solid colour) and one clip rectangle, a clear
// of the play field, or the head of a layer: the `layerBatches` batches after it are one
// cached sorting group's picture, drawn at full opacity, to be shown at `layerAlpha`
// (whole, or batch by batch when the backend does not cache it). `layerSignature` changes
// whenever what the layer draws does. Vector textures carry their raster size.
struct DrawBatch {
    enum class Kind : uint8_t { Triangles, Clear, Layer };
    Kind kind = Kind::Triangles;
    const Texture* texture = nullptr;
    int rasterWidth = 0, rasterHeight = 0;
    ClipRect clip;
    Color clearColor;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint64_t layerId = 0;
    uint64_t layerSignature = 0;
    uint32_t layerBatches = 0;
    float layerAlpha = 1.f;
};

// What one frame draws, in order, built by SceneRenderer from the scene and handed to the
// backend. Independent of SDL so headless tests can look at it. Reused frame to frame.
class DrawList {
public:
    void Clear();
    void AddClear(Color color);
    // Appends triangles (3 vertices each), merging into the last batch when it shares
    // texture, raster size and clip.
    void AddTriangles(const Texture* texture, int rasterWidth, int rasterHeight, const DrawVertex* vertices,
                      uint32_t count);
    // A convenience for two triangles a-b-c, a-c-d.
    void AddQuad(const Texture* texture, int rasterWidth, int rasterHeight, const DrawVertex& a, const DrawVertex& b,
                 const DrawVertex& c, const DrawVertex& d);
    // A layer's head; what is added until EndLayer is its picture. Layers do not nest.
    void BeginLayer(uint64_t id, float alpha);
    void EndLayer();
    void SetClip(ClipRect clip) { m_clip = clip; }
    ClipRect clip() const { return m_clip; }

    const std::vector<DrawVertex>& vertices() const { return m_vertices; }
    const std::vector<DrawBatch>& batches() const { return m_batches; }
    size_t triangleCount() const { return m_vertices.size() / 3; }

private:
    std::vector<DrawVertex> m_vertices;
    std::vector<DrawBatch> m_batches;
    ClipRect m_clip;
    size_t m_layerHead = SIZE_MAX;
    size_t m_mergeFloor = 0;  // batches below this index take no more triangles
};

inline DrawVertex MakeVertex(Vector2 pixel, Color c, Vector2 uv) {
    auto byte = [](float f) { return static_cast<uint8_t>(Mathf::Clamp01(f) * 255.f + 0.5f); };
    return DrawVertex{pixel.x, pixel.y, byte(c.r), byte(c.g), byte(c.b), byte(c.a), uv.x, uv.y};
}

}  // namespace engine
