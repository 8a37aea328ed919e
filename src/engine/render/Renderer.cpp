#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"
#include "engine/render/SortingLayer.h"

namespace engine {

int Renderer::sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(m_sortingLayerName); }

Bounds Renderer::bounds() const { return {transform() ? Vector3(transform()->position()) : Vector3{}, {}}; }

void Renderer::OnEnable() {
    m_sequence = s_nextSequence++;
    m_listIndex = static_cast<int32_t>(s_all.size());
    s_all.push_back(this);
    OnRendererEnable();
}

void Renderer::OnDisable() {
    if (m_listIndex >= 0) {
        // Order in the list does not matter: the draw sorts by enable sequence.
        Renderer* last = s_all.back();
        s_all[static_cast<size_t>(m_listIndex)] = last;
        last->m_listIndex = m_listIndex;
        s_all.pop_back();
        m_listIndex = -1;
    }
    OnRendererDisable();
}

}  // namespace engine
