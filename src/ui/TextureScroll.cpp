/*
 * Start settles which material to scroll, an assigned one first, and Update adds to one running
 * offset and writes it there.
 */
#include "ui/TextureScroll.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void TextureScroll::Start() {
    if (!m_mesh) m_mesh = GetComponent<engine::MeshRenderer>();
    if (!m_material)
        if (engine::MeshRenderer* mesh = m_mesh.Get()) m_material = mesh->material();
}

void TextureScroll::Update() {
    if (!m_material) return;
    m_offset.x += engine::Time::deltaTime() * m_speed;
    m_material->SetMainTextureOffset(m_offset);
}
