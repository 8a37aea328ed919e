#include "engine/core/Prefab.h"

#include "engine/core/GameObject.h"

namespace engine {

void PrefabRegistry::Register(Prefab prefab) {
    std::string key = prefab.name;
    s_prefabs[key] = std::move(prefab);
}

Prefab PrefabRegistry::Get(const std::string& name) {
    auto it = s_prefabs.find(name);
    return it == s_prefabs.end() ? Prefab{} : it->second;
}

bool PrefabRegistry::Has(const std::string& name) { return s_prefabs.count(name) > 0; }

void PrefabRegistry::Clear() { s_prefabs.clear(); }

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab) return nullptr;
    return prefab.build(parent);
}

}  // namespace engine
