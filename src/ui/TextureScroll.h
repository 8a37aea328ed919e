#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

// Scrolls a material's texture sideways at `m_speed` texture widths a second (scaled):
// moving skies and floors. Without a material of its own it takes its mesh's.
class TextureScroll : public engine::Component {
public:
    std::shared_ptr<engine::Material> m_material;
    float m_speed = 0.1f;
    engine::Ref<engine::MeshRenderer> m_mesh;
    engine::Vector2 m_offset;

    void Start() override;
    void Update() override;
};
