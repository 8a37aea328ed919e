/*
 * Stores named build functions per world and runs them on request to create object trees.
 */
#include "engine/core/Prefab.h"

#include "engine/core/GameObject.h"

namespace engine {

void PrefabRegistry::Register(Prefab prefab) {
    // Copied first, because the move below takes the name along. Registering a name again replaces
    // its template.
    std::string key = prefab.name;
    S().prefabs[key] = std::move(prefab);
}

Prefab PrefabRegistry::Get(const std::string& name) {
    auto it = S().prefabs.find(name);
    return it == S().prefabs.end() ? Prefab{} : it->second;
}

bool PrefabRegistry::Has(const std::string& name) { return S().prefabs.count(name) > 0; }

void PrefabRegistry::Clear() { S().prefabs.clear(); }

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab) return nullptr;
    return prefab.build(parent);
}

}  // namespace engine
