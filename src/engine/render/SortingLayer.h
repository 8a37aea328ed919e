#pragma once

#include <string>
#include <vector>

namespace engine {

// The named drawing layers, back to front. "Default" always exists; the game sets its
// list once at start-up (SetLayers). Renderers keep their layer by name; an unknown name
// draws as "Default". Static: one list per process.
class SortingLayer {
public:
    // Replaces the order. "Default" is inserted first if missing.
    static void SetLayers(const std::vector<std::string>& backToFront);
    static const std::vector<std::string>& layers() { return s_layers; }
    // Position in the order (0 = back); "Default"'s position for unknown names.
    static int GetLayerValueFromName(const std::string& name);
    static bool Exists(const std::string& name);
    static void Reset();

private:
    static inline std::vector<std::string> s_layers{"Default"};
};

}  // namespace engine
