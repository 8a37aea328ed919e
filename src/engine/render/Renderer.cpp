/*
 * Keeps the world's list of enabled renderers in step as components are switched on and off, using
 * each renderer's stored index to remove it without a search.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"
#include "engine/render/SortingLayer.h"

namespace engine {

int Renderer::sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(m_sortingLayerName); }

Bounds Renderer::bounds() const { return {transform() ? Vector3(transform()->position()) : Vector3{}, {}}; }

void Renderer::OnEnable() {
    m_sequence = S().nextSequence++;
    m_listIndex = static_cast<int32_t>(S().all.size());
    S().all.push_back(this);
    OnRendererEnable();
}

void Renderer::OnDisable() {
    if (m_listIndex >= 0) {
        // Order in the list does not matter: the draw sorts by enable sequence.
        Renderer* last = S().all.back();
        S().all[static_cast<size_t>(m_listIndex)] = last;
        last->m_listIndex = m_listIndex;
        S().all.pop_back();
        // Must come after the swap: when this renderer is itself the last entry, the swap has just
        // written the old index back into it.
        m_listIndex = -1;
    }
    OnRendererDisable();
}

}  // namespace engine
