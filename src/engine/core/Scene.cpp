/*
 * Creates, finds and destroys the objects of one scene, which owns its roots directly and deeper
 * objects through their parents.
 */
#include "engine/core/Scene.h"

namespace engine {

Scene::~Scene() { Clear(); }

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), this));
    GameObject* go = owned.get();
    // Each object enters as a root; a given parent is applied afterwards.
    m_roots.push_back(std::move(owned));
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

namespace {
GameObject* FindIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) {
    for (auto& g : list) {
        // Skips the whole subtree, not just this object.
        if (g->IsDestroying()) continue;
        if (g->name() == name) return g.get();
        if (auto* found = FindIn(g->children(), name)) return found;
    }
    return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view name) const { return FindIn(m_roots, name); }

void Scene::Clear() {
    // Last root first, so hooks that look up earlier (manager) objects still find them.
    while (!m_roots.empty()) DestroyImmediate(m_roots.back().get());
}

}  // namespace engine
