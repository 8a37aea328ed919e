/*
 * Resolves the layer name on each call, so list changes take effect.
 */
#include "engine/render/SortingGroup.h"

#include "engine/render/SortingLayer.h"

namespace engine {

int SortingGroup::sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(m_sortingLayerName); }

}  // namespace engine
