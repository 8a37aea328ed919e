#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

// Scenes by name and the one that is active. A scene is built by a registered builder
// function (scene data in code); LoadScene replaces the active scene at the end of the
// frame. Objects passed to DontDestroyOnLoad live in a scene of their own that never
// unloads. Static: there is one world per process.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void RegisterScene(const std::string& name, Builder builder);
    static bool HasScene(const std::string& name);
    // Deferred to the end of the frame. Returns false for an unknown name.
    static bool LoadScene(const std::string& name);
    // Now: for start-up and tests.
    static bool LoadSceneNow(const std::string& name);
    static Scene& GetActiveScene();
    static Scene& PersistentScene();
    static const std::string& ActiveSceneName() { return GetActiveScene().name(); }

    static GameObject* CreateGameObject(std::string name, Transform* parent = nullptr) {
        return GetActiveScene().CreateGameObject(std::move(name), parent);
    }
    // Moves a root object (or the root of a child) to the persistent scene.
    static void DontDestroyOnLoad(GameObject* object);

    // First live component of type T: the active scene, then the persistent one.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        if (auto* t = GetActiveScene().FindObjectOfType<T>(includeInactive)) return t;
        return PersistentScene().FindObjectOfType<T>(includeInactive);
    }
    static GameObject* Find(std::string_view name);

    // Called by the frame: delayed destroys that are due, then deferred destroys, then a
    // requested scene load.
    static void EndFrame(float scaledDeltaTime);
    static void QueueDestroy(GameObject* object, float delaySec = 0);
    static void QueueDestroy(Component* component);

    // Called when a scene has been built; the name of the new scene.
    static std::function<void(const std::string&)>& sceneLoaded() { return S().sceneLoaded; }
    // How many scenes have been built so far: a renderer compares it to notice a new scene.
    static uint64_t loadCount() { return S().loadCount; }

    // Destroys every scene, stops every routine, kills every tween and forgets the builders
    // (tests, shutdown).
    static void Shutdown();

private:
    static void DoLoad(const std::string& name);
    struct Delayed {
        Ref<GameObject> object;
        float remaining;
    };
    struct State {
        std::function<void(const std::string&)> sceneLoaded;
        uint64_t loadCount = 0;
        std::map<std::string, Builder> builders;
        std::unique_ptr<Scene> active;
        std::unique_ptr<Scene> persistent;
        std::string pendingLoad;
        bool hasPendingLoad = false;
        std::vector<Ref<GameObject>> destroyObjects;
        std::vector<Ref<Component>> destroyComponents;
        std::vector<Delayed> delayed;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
