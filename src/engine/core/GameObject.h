#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

class Scene;

// A named node of a scene: it owns its components (the first is always its Transform) and
// its children. Made by Scene::CreateGameObject; lives until destroyed or until its scene
// unloads. Destroy() is deferred to the end of the frame; DestroyImmediate() is not.
class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Transform* transform() { return m_transform; }
    const Transform* transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool value);
    // True from Destroy() until the object is gone.
    bool IsDestroying() const { return m_destroying; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* c = owned.get();
        c->m_gameObject = this;
        static_cast<Component*>(c)->m_componentType = detail::ComponentTypeIndex<T>();
        c->m_callbacks = Component::CallbacksOf<T>();
        m_components.push_back(std::move(owned));
        NoteStructureEdit();
        static_cast<Component*>(c)->Refresh();
        return c;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (!c->m_destroying)
                if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (!c->m_destroying)
                if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : m_children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->m_parent)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }
    GameObject* parent() const { return m_parent; }

    // Called for every object that goes from active to inactive in the hierarchy, after its
    // components' OnDisable: subsystems that stop work with the object (routines) hook here.
    using DeactivateListener = std::function<void(GameObject*)>;
    static void AddDeactivateListener(DeactivateListener listener);

    // Counts changes to what the UI layout depends on (objects made, destroyed, switched,
    // moved or re-parented; components added or switched; rect values set), so a layout
    // pass can tell it would repeat the last one.
    static uint64_t structureEdits() { return S().edits; }
    static void NoteStructureEdit() { ++S().edits; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend class Component;
    friend void Destroy(Component*);
    friend void DestroyImmediate(Component*);
    friend void DestroyImmediate(GameObject*);

    GameObject(std::string name, Scene* scene);

    template <class T>
    static T* As(Component* c) {
        using Plain = std::remove_cv_t<T>;
        const std::uint32_t query = detail::ComponentTypeIndex<Plain>();
        if constexpr (std::is_base_of_v<Component, Plain>)
            if (c->m_componentType == query) return static_cast<T*>(c);
        std::int32_t offset = 0;
        if (detail::FindCast(c->m_componentType, query, offset))
            return offset == detail::kNotCastable ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
        T* t = dynamic_cast<T*>(c);
        detail::KeepCast(c->m_componentType, query,
                         t ? static_cast<std::int32_t>(reinterpret_cast<const char*>(t) - reinterpret_cast<char*>(c))
                           : detail::kNotCastable);
        return t;
    }

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (auto& c : m_components)
            if (!c->m_destroying)
                if (auto* t = As<T>(c.get())) out.push_back(t);
        for (auto& child : m_children) child->CollectInChildren<T>(out, includeInactive);
    }

    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(Scene* scene);
    void MarkDestroying();
    void RunDestroyHooks();
    std::vector<std::unique_ptr<GameObject>>& SiblingList();
    std::unique_ptr<GameObject> Detach();

    std::string m_name;
    Scene* m_scene = nullptr;
    GameObject* m_parent = nullptr;
    Transform* m_transform = nullptr;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<std::unique_ptr<GameObject>> m_children;
    struct State {
        std::vector<DeactivateListener> deactivateListeners;
        uint64_t edits = 0;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}

// Deferred to the end of the frame (the object and its children, or one component).
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys after `delaySec` of scaled game time.
void Destroy(GameObject* object, float delaySec);
// Now. OnDisable / OnDestroy run before this returns.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

}  // namespace engine
