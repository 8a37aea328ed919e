#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {

// Makes every renderer under its object sort as one unit, at the group's layer and order;
// inside the group they sort by their own layer and order. Groups nest. Its opacity
// multiplies everything under it. A group drawn cached (art that changes seldom, such as a
// background) may be drawn once into a texture that the backend reuses while what the group
// draws stays the same; its opacity then fades the picture as a whole, not layer by
// layer. A component of the group's root object.
class SortingGroup : public Component {
public:
    const std::string& sortingLayerName() const { return m_sortingLayerName; }
    void SetSortingLayerName(std::string name) { m_sortingLayerName = std::move(name); }
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    int sortingLayerValue() const;
    float alpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    bool drawCached() const { return m_drawCached; }
    void SetDrawCached(bool cached) { m_drawCached = cached; }

private:
    float m_alpha = 1.f;
    bool m_drawCached = false;
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
};

}  // namespace engine
