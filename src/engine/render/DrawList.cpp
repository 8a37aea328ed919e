#include "engine/render/DrawList.h"

namespace engine {

void DrawList::Clear() {
    m_vertices.clear();
    m_batches.clear();
    m_clip = {};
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
    if (m_batches.empty() || m_batches.back().kind != DrawBatch::Kind::Triangles ||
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
