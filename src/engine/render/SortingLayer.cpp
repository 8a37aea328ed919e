#include "engine/render/SortingLayer.h"

#include <algorithm>

namespace engine {

void SortingLayer::SetLayers(const std::vector<std::string>& backToFront) {
    s_layers.clear();
    for (auto& name : backToFront)
        if (std::find(s_layers.begin(), s_layers.end(), name) == s_layers.end()) s_layers.push_back(name);
    if (std::find(s_layers.begin(), s_layers.end(), "Default") == s_layers.end())
        s_layers.insert(s_layers.begin(), "Default");
}

int SortingLayer::GetLayerValueFromName(const std::string& name) {
    auto it = std::find(s_layers.begin(), s_layers.end(), name);
    if (it == s_layers.end()) it = std::find(s_layers.begin(), s_layers.end(), "Default");
    return static_cast<int>(it - s_layers.begin());
}

bool SortingLayer::Exists(const std::string& name) {
    return std::find(s_layers.begin(), s_layers.end(), name) != s_layers.end();
}

void SortingLayer::Reset() { s_layers = {"Default"}; }

}  // namespace engine
