#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"

namespace engine {

void MeshRenderer::SetQuad(Vector2 size) {
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    m_mesh.vertices = {{-hx, -hy, 0}, {-hx, hy, 0}, {hx, -hy, 0}, {hx, hy, 0}};
    m_mesh.uv = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    m_mesh.colors.clear();
    m_mesh.triangles = {0, 1, 2, 3, 2, 1};
}

Bounds MeshRenderer::bounds() const {
    if (m_mesh.vertices.empty()) return Renderer::bounds();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto p : m_mesh.vertices) {
        Vector2 w = transform()->TransformPoint(p);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    return {{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, transform()->position().z}, {x1 - x0, y1 - y0, 0}};
}

void MeshRenderer::Draw(DrawContext& ctx) const {
    if (!m_material) return;
    const Material& mat = *m_material;
    MeshGeometry g;
    g.positions.reserve(m_mesh.vertices.size());
    for (auto& p : m_mesh.vertices) g.positions.push_back(transform()->TransformPoint(p));
    for (size_t i = 0; i < m_mesh.vertices.size(); ++i) {
        Vector2 uv = i < m_mesh.uv.size() ? m_mesh.uv[i] : Vector2{};
        g.uvs.push_back({uv.x * mat.mainTextureScale().x + mat.mainTextureOffset().x,
                         uv.y * mat.mainTextureScale().y + mat.mainTextureOffset().y});
        g.colors.push_back((i < m_mesh.colors.size() ? m_mesh.colors[i] : Color::white()) * mat.color());
    }
    g.triangles = m_mesh.triangles;
    if (mat.shader()) mat.shader()(mat, g);

    const Texture* tex = mat.mainTexture().get();
    std::vector<WorldVertex> v;
    for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
        WorldVertex tri[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            auto idx = static_cast<size_t>(g.triangles[t + static_cast<size_t>(k)]);
            if (idx >= g.positions.size()) {
                ok = false;
                break;
            }
            Vector2 uv = idx < g.uvs.size() ? g.uvs[idx] : Vector2{};
            // Texture space is y up in meshes, y down in the backend.
            tri[k] = {g.positions[idx], {uv.x, 1.f - uv.y}, idx < g.colors.size() ? g.colors[idx] : Color::white()};
        }
        if (!ok) continue;
        if (tex) {
            // Wrap: shift the triangle so its smallest coordinates fall in [0, 1).
            float du = std::floor(std::min({tri[0].uv.x, tri[1].uv.x, tri[2].uv.x}));
            float dv = std::floor(std::min({tri[0].uv.y, tri[1].uv.y, tri[2].uv.y}));
            for (auto& w : tri) w.uv = {w.uv.x - du, w.uv.y - dv};
        }
        v.insert(v.end(), tri, tri + 3);
    }
    ctx.AddTriangles(tex, 0, 0, v.data(), v.size(), maskInteraction());
}

}  // namespace engine
