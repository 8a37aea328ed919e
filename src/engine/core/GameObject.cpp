/*
 * Carries a scene node from construction, through activation changes that spread down the tree, to
 * teardown. DestroyImmediate works in a fixed order: mark the subtree, run its hooks, detach the
 * owning pointer, then free it. The Destroy overloads hand the request to SceneManager instead.
 * Construction, a real SetActive change and marking also bump the world's structure edit counter.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/ComponentLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

void detail::NoteStructureEdit() { GameObject::NoteStructureEdit(); }

GameObject::GameObject(std::string name, Scene* scene) : m_name(std::move(name)), m_scene(scene) {
    // Wired by hand instead of through AddComponent, so no callbacks are set and no Refresh runs.
    // The type index is still needed, as As<T> matches on it.
    auto t = std::make_unique<Transform>();
    m_transform = t.get();
    t->m_gameObject = this;
    t->m_componentType = detail::ComponentTypeIndex<Transform>();
    m_components.push_back(std::move(t));
    NoteStructureEdit();
}

GameObject::~GameObject() {
    // Children first, as their hooks may still look up the parent.
    m_children.clear();
    while (!m_components.empty()) m_components.pop_back();
}

void GameObject::SetActive(bool value) {
    if (m_activeSelf == value) return;
    m_activeSelf = value;
    NoteStructureEdit();
    // A root counts as having an active parent. Switching on a child of an inactive parent changes
    // only m_activeSelf, as the effective state stays false.
    UpdateActiveInHierarchy(m_parent ? m_parent->m_activeInHierarchy : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && m_activeSelf;
    // An unchanged effective state ends the walk here, so a child that is itself switched off
    // shields its subtree when the parent turns on.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < m_components.size(); ++i) m_components[i]->Refresh();
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->UpdateActiveInHierarchy(m_activeInHierarchy);
    // The children have finished their own update by now, so listeners hear of the deepest objects
    // first.
    if (!now)
        for (size_t i = 0; i < S().deactivateListeners.size(); ++i) S().deactivateListeners[i](this);
}

void GameObject::AddDeactivateListener(DeactivateListener listener) {
    S().deactivateListeners.push_back(std::move(listener));
}

void GameObject::SetSceneRecursive(Scene* scene) {
    m_scene = scene;
    for (auto& c : m_children) c->SetSceneRecursive(scene);
}

// Marks the whole subtree before its hooks run, so Scene::Find and component lookups on the
// scene's roots already skip it.
void GameObject::MarkDestroying() {
    m_destroying = true;
    NoteStructureEdit();
    for (auto& child : m_children) child->MarkDestroying();
}

void GameObject::RunDestroyHooks() {
    // OnDisable for everything that was live, then OnDestroy for everything that woke.
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->RunDestroyHooks();
    for (size_t i = 0; i < m_components.size(); ++i) m_components[i]->BeginDestroy();
    for (size_t i = 0; i < m_components.size(); ++i) m_components[i]->FinishDestroy();
    // The id still resolves at this point, because it is unregistered only in ~Object.
    ObjectRegistry::NotifyDestroyed(GetInstanceID());
}

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() {
    return m_parent ? m_parent->m_children : m_scene->m_roots;
}

std::unique_ptr<GameObject> GameObject::Detach() {
    auto& list = SiblingList();
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    ENGINE_ASSERT(it != list.end() && "GameObject::Detach: object is missing from its parent's child list");
    // Ownership moves out before the erase, which would otherwise delete this object inside its
    // own method.
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    m_parent = nullptr;
    return self;
}

void Destroy(GameObject* object) {
    if (object) SceneManager::QueueDestroy(object);
}
void Destroy(GameObject* object, float delaySec) {
    if (object) SceneManager::QueueDestroy(object, delaySec);
}
void Destroy(Component* component) {
    if (component) SceneManager::QueueDestroy(component);
}

void DestroyImmediate(GameObject* object) {
    if (!object) return;
    object->MarkDestroying();
    // Hooks run while the object is still attached, so they can reach its parent and scene.
    object->RunDestroyHooks();
    std::unique_ptr<GameObject> owned = object->Detach();
    owned.reset();
}

void DestroyImmediate(Component* component) {
    if (!component) return;
    GameObject* go = component->gameObject();
    ENGINE_ASSERT(component != go->transform() &&
                  "DestroyImmediate: a Transform goes with its GameObject; destroy the object");
    component->BeginDestroy();
    component->FinishDestroy();
    auto& list = go->m_components;
    // Searched only after the hooks, as a hook that adds a component could invalidate an earlier
    // iterator.
    auto it = std::find_if(list.begin(), list.end(), [component](auto& p) { return p.get() == component; });
    if (it != list.end()) list.erase(it);
}

}  // namespace engine
