#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {

// Makes every renderer under its object sort as one unit, at the group's layer and order;
// inside the group they sort by their own layer and order. Groups nest. A component of
// the group's root object.
class SortingGroup : public Component {
public:
    const std::string& sortingLayerName() const { return m_sortingLayerName; }
    void SetSortingLayerName(std::string name) { m_sortingLayerName = std::move(name); }
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    int sortingLayerValue() const;

private:
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
};

}  // namespace engine
