#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A set of root GameObjects with a name. The SceneManager owns the active scene and the
// scene of objects that survive scene loads; tests may own scenes of their own.
class Scene {
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& rootObjects() const { return m_roots; }

    // First live component of type T in hierarchy order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& root : m_roots) {
            if (root->IsDestroying()) continue;
            if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& root : m_roots) {
            if (root->IsDestroying()) continue;
            auto part = root->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    // First object with this name, depth first.
    GameObject* Find(std::string_view name) const;

    // Destroys every object now, running their OnDisable / OnDestroy.
    void Clear();

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Transform;
    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

}  // namespace engine
