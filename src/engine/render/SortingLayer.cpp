/*
 * Stores the layer names back to front in the current world's state; a layer's value is its index
 * there, found by linear search.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>

namespace engine {

void SortingLayer::SetLayers(const std::vector<std::string>& backToFront) {
    S().layers.clear();
    // The first mention of a repeated name wins: {"Back", "Front", "Back"} becomes Default, Back,
    // Front, with values 0, 1, 2.
    for (auto& name : backToFront)
        if (std::find(S().layers.begin(), S().layers.end(), name) == S().layers.end()) S().layers.push_back(name);
    if (std::find(S().layers.begin(), S().layers.end(), "Default") == S().layers.end())
        S().layers.insert(S().layers.begin(), "Default");
}

int SortingLayer::GetLayerValueFromName(const std::string& name) {
    auto it = std::find(S().layers.begin(), S().layers.end(), name);
    if (it == S().layers.end()) it = std::find(S().layers.begin(), S().layers.end(), "Default");
    return static_cast<int>(it - S().layers.begin());
}

bool SortingLayer::Exists(const std::string& name) {
    return std::find(S().layers.begin(), S().layers.end(), name) != S().layers.end();
}

void SortingLayer::Reset() { S().layers = {"Default"}; }

}  // namespace engine
