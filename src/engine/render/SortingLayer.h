#pragma once

#include <string>
#include <vector>
#include "engine/core/World.h"

namespace engine {

// The named drawing layers, back to front. "Default" always exists; the game sets its
// list once at start-up (SetLayers). Renderers keep their layer by name; an unknown name
// draws as "Default". Static: one list per process.
class SortingLayer {
public:
    // Replaces the order. "Default" is inserted first if missing.
    static void SetLayers(const std::vector<std::string>& backToFront);
    static const std::vector<std::string>& layers() { return S().layers; }
    // Position in the order (0 = back); "Default"'s position for unknown names.
    static int GetLayerValueFromName(const std::string& name);
    static bool Exists(const std::string& name);
    static void Reset();

private:
    struct State {
        std::vector<std::string> layers{"Default"};
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
