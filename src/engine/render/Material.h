#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// Triangles of a mesh on their way to the screen, in world units: a shader may rewrite
// positions, texture coordinates and colours, or the index list.
struct MeshGeometry {
    std::vector<Vector2> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<int> triangles;
};

// Colour, main texture with offset and scale (wrapping), named float properties, and an
// optional shader: a function that reshapes the geometry before drawing (a screen wipe
// driven by "_Progress", say). Owned by whoever makes it; MeshRenderer shares it.
class Material {
public:
    using Shader = std::function<void(const Material&, MeshGeometry&)>;

    Color color() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    const std::shared_ptr<Texture>& mainTexture() const { return m_mainTexture; }
    void SetMainTexture(std::shared_ptr<Texture> t) { m_mainTexture = std::move(t); }
    Vector2 mainTextureOffset() const { return m_offset; }
    void SetMainTextureOffset(Vector2 o) { m_offset = o; }
    Vector2 mainTextureScale() const { return m_scale; }
    void SetMainTextureScale(Vector2 s) { m_scale = s; }

    void SetFloat(const std::string& name, float value) { m_floats[name] = value; }
    // 0 for a property never set.
    float GetFloat(const std::string& name) const;
    bool HasProperty(const std::string& name) const { return m_floats.count(name) > 0; }

    const Shader& shader() const { return m_shader; }
    void SetShader(Shader s) { m_shader = std::move(s); }

private:
    Color m_color = Color::white();
    std::shared_ptr<Texture> m_mainTexture;
    Vector2 m_offset{0, 0}, m_scale{1, 1};
    std::map<std::string, float> m_floats;
    Shader m_shader;
};

// Vertices (local units), texture coordinates, optional colours and triangle indices.
struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;
};

}  // namespace engine
