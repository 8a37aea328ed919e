/*
 * Draws a mesh through its material. Draw copies the mesh into world-space geometry, applies the
 * material's tint and texture offset and scale, lets the optional shader reshape that copy, and
 * hands the surviving triangles to the context. Textured triangles go through AppendWrapped, which
 * cuts them at texture tile borders.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Geometry.h"

namespace engine {

namespace {
// Backends clamp texture coordinates, so a repeating texture is drawn as one piece per
// texture tile the triangle covers, each shifted back into 0..1.
void AppendWrapped(const WorldVertex (&tri)[3], std::vector<WorldVertex>& out) {
    float u0 = std::min({tri[0].uv.x, tri[1].uv.x, tri[2].uv.x}),
          u1 = std::max({tri[0].uv.x, tri[1].uv.x, tri[2].uv.x});
    float v0 = std::min({tri[0].uv.y, tri[1].uv.y, tri[2].uv.y}),
          v1 = std::max({tri[0].uv.y, tri[1].uv.y, tri[2].uv.y});
    const int iu0 = static_cast<int>(std::floor(u0)), iv0 = static_cast<int>(std::floor(v0));
    // At most 16 tiles per axis, which bounds one triangle to 256 pieces however large its texture
    // scale.
    const int iu1 = std::min(static_cast<int>(std::ceil(u1)), iu0 + 16),
              iv1 = std::min(static_cast<int>(std::ceil(v1)), iv0 + 16);
    // Within one tile a shift is enough: u from 2.2 to 2.8 becomes 0.2 to 0.8.
    if (iu1 - iu0 <= 1 && iv1 - iv0 <= 1) {
        for (const WorldVertex& w : tri) out.push_back({w.position, {w.uv.x - iu0, w.uv.y - iv0}, w.color});
        return;
    }
    // Clip in texture space: swap position and uv so the polygon clipper cuts along uv lines.
    geometry::Polygon swapped;
    for (const WorldVertex& w : tri) swapped.push_back({w.uv, w.position, w.color});
    // Swaps whole vertices, so the clipper gets a consistent winding even where the texture is
    // mirrored, and positions and colours stay with their corners.
    if (geometry::SignedArea({swapped[0].position, swapped[1].position, swapped[2].position}) < 0)
        std::swap(swapped[1], swapped[2]);
    for (int iu = iu0; iu < iu1; ++iu)
        for (int iv = iv0; iv < iv1; ++iv) {
            const float fu = static_cast<float>(iu), fv = static_cast<float>(iv);
            std::vector<Vector2> cell{{fu, fv}, {fu + 1, fv}, {fu + 1, fv + 1}, {fu, fv + 1}};
            geometry::Polygon piece = geometry::ClipInside(swapped, cell);
            std::vector<WorldVertex> fan;
            geometry::Fan(piece, fan);
            // Undoes the swap: uv holds the world position here and position the texture
            // coordinate. In tile 2, u 2.25 becomes 0.25.
            for (const WorldVertex& w : fan) out.push_back({w.uv, {w.position.x - fu, w.position.y - fv}, w.color});
        }
}
}  // namespace

void MeshRenderer::SetQuad(Vector2 size) {
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    m_mesh.vertices = {{-hx, -hy, 0}, {-hx, hy, 0}, {hx, -hy, 0}, {hx, hy, 0}};
    m_mesh.uv = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    // Without colours of its own the quad is drawn white times the material's colour.
    m_mesh.colors.clear();
    m_mesh.triangles = {0, 1, 2, 3, 2, 1};
}

Bounds MeshRenderer::bounds() const {
    if (m_mesh.vertices.empty()) return Renderer::bounds();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // Transforming each vertex gives the upright box of a rotated mesh. Changes made by a shader
    // are not included.
    for (auto p : m_mesh.vertices) {
        Vector2 w = transform()->TransformPoint(p);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    return {{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, transform()->position().z}, {x1 - x0, y1 - y0, 0}};
}

void MeshRenderer::Draw(DrawContext& ctx) const {
    if (!m_material) return;
    const Material& mat = *m_material;
    // A copy for this draw, so the shader can rewrite it without touching m_mesh.
    MeshGeometry g;
    g.positions.reserve(m_mesh.vertices.size());
    for (auto& p : m_mesh.vertices) g.positions.push_back(transform()->TransformPoint(p));
    for (size_t i = 0; i < m_mesh.vertices.size(); ++i) {
        Vector2 uv = i < m_mesh.uv.size() ? m_mesh.uv[i] : Vector2{};
        // Scale first, then offset: u 1 with scale 2 and offset 0.5 gives 2.5.
        g.uvs.push_back({uv.x * mat.mainTextureScale().x + mat.mainTextureOffset().x,
                         uv.y * mat.mainTextureScale().y + mat.mainTextureOffset().y});
        g.colors.push_back((i < m_mesh.colors.size() ? m_mesh.colors[i] : Color::white()) * mat.color());
    }
    g.triangles = m_mesh.triangles;
    // Runs after tint and texture transform, so the shader sees their results and has the last
    // word.
    if (mat.shader()) mat.shader()(mat, g);

    const Texture* tex = mat.mainTexture().get();
    std::vector<WorldVertex> v;
    for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
        WorldVertex tri[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            // A negative index turns into a huge unsigned value, so the single range check below
            // catches both ends.
            auto idx = static_cast<size_t>(g.triangles[t + static_cast<size_t>(k)]);
            if (idx >= g.positions.size()) {
                ok = false;
                break;
            }
            // Checked again because the shader may have left fewer uvs or colours than positions.
            Vector2 uv = idx < g.uvs.size() ? g.uvs[idx] : Vector2{};
            // Texture space is y up in meshes, y down in the backend.
            tri[k] = {g.positions[idx], {uv.x, 1.f - uv.y}, idx < g.colors.size() ? g.colors[idx] : Color::white()};
        }
        if (!ok) continue;
        if (tex)
            AppendWrapped(tri, v);
        else
            v.insert(v.end(), tri, tri + 3);
    }
    ctx.AddTriangles(tex, 0, 0, v.data(), v.size(), maskInteraction());
}

}  // namespace engine
