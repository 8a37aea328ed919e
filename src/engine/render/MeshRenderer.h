#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a mesh with a material at its object's transform (the scene-transition overlay,
// scrolling backgrounds). Holds the mesh itself (no separate filter component) and shares
// its material. A component of its object.
class MeshRenderer : public Renderer {
public:
    const Mesh& mesh() const { return m_mesh; }
    void SetMesh(Mesh mesh) { m_mesh = std::move(mesh); }
    // A quad of `size` units centred on the object, uv 0..1.
    void SetQuad(Vector2 size);
    const std::shared_ptr<Material>& material() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> m) { m_material = std::move(m); }

    Bounds bounds() const override;
    void Draw(DrawContext& ctx) const override;

private:
    Mesh m_mesh;
    std::shared_ptr<Material> m_material = std::make_shared<Material>();
};

}  // namespace engine
