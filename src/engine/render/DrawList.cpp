/*
 * Records a frame as one vertex array and an ordered list of batches that point into it.
 * Consecutive triangles with equal state grow the last batch. A layer is a head batch placed
 * before its contents: BeginLayer notes its index, and EndLayer counts and hashes what followed.
 * Clip, open layer and merge floor persist between calls until Clear resets them.
 */
#include "engine/render/DrawList.h"

#include "engine/render/Texture.h"

namespace engine {

void DrawList::Clear() {
    m_vertices.clear();
    m_batches.clear();
    m_clip = {};
    m_layerHead = SIZE_MAX;
    m_mergeFloor = 0;
}

void DrawList::AddClear(Color color) {
    DrawBatch b;
    b.kind = DrawBatch::Kind::Clear;
    b.clearColor = color;
    b.firstVertex = static_cast<uint32_t>(m_vertices.size());
    m_batches.push_back(b);
}

void DrawList::AddTriangles(const Texture* texture, int rasterWidth, int rasterHeight, const DrawVertex* vertices,
                            uint32_t count) {
    if (count == 0) return;
    // The size test comes first so that back() is not reached on an empty list. Growing the last
    // batch works because its vertices always end where m_vertices ends, which keeps each batch
    // one contiguous run.
    if (m_batches.size() <= m_mergeFloor || m_batches.back().kind != DrawBatch::Kind::Triangles ||
        m_batches.back().texture != texture || m_batches.back().rasterWidth != rasterWidth ||
        m_batches.back().rasterHeight != rasterHeight || !(m_batches.back().clip == m_clip)) {
        DrawBatch b;
        b.texture = texture;
        b.rasterWidth = rasterWidth;
        b.rasterHeight = rasterHeight;
        b.clip = m_clip;
        b.firstVertex = static_cast<uint32_t>(m_vertices.size());
        m_batches.push_back(b);
    }
    m_vertices.insert(m_vertices.end(), vertices, vertices + count);
    m_batches.back().vertexCount += count;
}

void DrawList::AddQuad(const Texture* texture, int rasterWidth, int rasterHeight, const DrawVertex& a,
                       const DrawVertex& b, const DrawVertex& c, const DrawVertex& d) {
    const DrawVertex v[6] = {a, b, c, a, c, d};
    AddTriangles(texture, rasterWidth, rasterHeight, v, 6);
}

}  // namespace engine

namespace engine {

void DrawList::BeginLayer(uint64_t id, float alpha) {
    // Only one head index is kept, so an open layer is finished first; overwriting the index would
    // leave its count and signature at 0.
    if (m_layerHead != SIZE_MAX) EndLayer();
    DrawBatch b;
    b.kind = DrawBatch::Kind::Layer;
    b.layerId = id;
    b.layerAlpha = alpha;
    b.firstVertex = static_cast<uint32_t>(m_vertices.size());
    m_layerHead = m_batches.size();
    m_batches.push_back(b);
}

void DrawList::EndLayer() {
    if (m_layerHead == SIZE_MAX) return;
    DrawBatch& head = m_batches[m_layerHead];
    // With the head at index 4 and 7 batches in all, 7 - 4 - 1 = 2 belong to the layer.
    head.layerBatches = static_cast<uint32_t>(m_batches.size() - m_layerHead - 1);
    // FNV-1a over what the picture is made of: textures, raster sizes, clips and vertices.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    // Starts after the head, so the layer's alpha is not hashed: a fade alone keeps the signature.
    for (size_t i = m_layerHead + 1; i < m_batches.size(); ++i) {
        const DrawBatch& b = m_batches[i];
        const uint64_t texture = b.texture ? b.texture->id() : 0;
        // firstVertex is left out on purpose, since it shifts when earlier content changes size
        // although this picture stays the same.
        const int fields[] = {static_cast<int>(b.kind),
                              b.rasterWidth,
                              b.rasterHeight,
                              b.clip.x,
                              b.clip.y,
                              b.clip.width,
                              b.clip.height,
                              static_cast<int>(b.vertexCount)};
        mix(&texture, sizeof texture);
        mix(fields, sizeof fields);
        mix(&b.clearColor, sizeof b.clearColor);
        for (uint32_t v = 0; v < b.vertexCount; ++v) {
            const DrawVertex& d = m_vertices[b.firstVertex + v];
            const float f[] = {d.x, d.y, d.u, d.v};
            const uint8_t c[] = {d.r, d.g, d.b, d.a};
            mix(f, sizeof f);
            mix(c, sizeof c);
        }
    }
    head.layerSignature = h;
    m_layerHead = SIZE_MAX;
    // Forces the next triangles into a new batch; merged into the layer's last one, they would
    // join a picture already hashed.
    m_mergeFloor = m_batches.size();
}

}  // namespace engine
