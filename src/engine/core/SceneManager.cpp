#include "engine/core/SceneManager.h"

#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {

void SceneManager::RegisterScene(const std::string& name, Builder builder) { s_builders[name] = std::move(builder); }

bool SceneManager::HasScene(const std::string& name) { return s_builders.count(name) > 0; }

bool SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) return false;
    s_pendingLoad = name;
    s_hasPendingLoad = true;
    return true;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) return false;
    DoLoad(name);
    return true;
}

Scene& SceneManager::GetActiveScene() {
    if (!s_active) s_active = std::make_unique<Scene>("");
    return *s_active;
}

Scene& SceneManager::PersistentScene() {
    if (!s_persistent) s_persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    return *s_persistent;
}

GameObject* SceneManager::Find(std::string_view name) {
    if (auto* g = GetActiveScene().Find(name)) return g;
    return PersistentScene().Find(name);
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parent()) root = root->parent();
    Scene& target = PersistentScene();
    if (root->scene() == &target) return;
    std::unique_ptr<GameObject> owned = root->Detach();
    root->SetSceneRecursive(&target);
    target.m_roots.push_back(std::move(owned));
}

void SceneManager::QueueDestroy(GameObject* object, float delaySec) {
    if (!object || object->IsDestroying()) return;
    if (delaySec > 0) {
        s_delayed.push_back({Ref<GameObject>(object), delaySec});
        return;
    }
    object->MarkDestroying();
    s_destroyObjects.emplace_back(object);
}

void SceneManager::QueueDestroy(Component* component) {
    if (!component) return;
    if (component == component->gameObject()->transform()) {
        QueueDestroy(component->gameObject());
        return;
    }
    s_destroyComponents.emplace_back(component);
}

void SceneManager::EndFrame(float scaledDeltaTime) {
    if (!s_delayed.empty()) {
        std::vector<Delayed> keep;
        std::vector<GameObject*> due;
        for (auto& d : s_delayed) {
            if (!d.object) continue;
            d.remaining -= scaledDeltaTime;
            if (d.remaining <= 0)
                due.push_back(d.object.Get());
            else
                keep.push_back(d);
        }
        s_delayed.swap(keep);
        for (auto* g : due) QueueDestroy(g);
    }
    // OnDestroy hooks may queue more destroys: drain until quiet.
    while (!s_destroyObjects.empty() || !s_destroyComponents.empty()) {
        auto components = std::move(s_destroyComponents);
        s_destroyComponents.clear();
        for (auto& c : components)
            if (Component* p = c.Get()) DestroyImmediate(p);
        auto objects = std::move(s_destroyObjects);
        s_destroyObjects.clear();
        for (auto& o : objects)
            if (GameObject* p = o.Get()) DestroyImmediate(p);
    }
    if (s_hasPendingLoad) {
        s_hasPendingLoad = false;
        DoLoad(s_pendingLoad);
    }
}

void SceneManager::DoLoad(const std::string& name) {
    auto it = s_builders.find(name);
    if (it == s_builders.end()) return;
    if (s_active) s_active->Clear();
    s_active = std::make_unique<Scene>(name);
    it->second(*s_active);
    ++s_loadCount;
    if (sceneLoaded) sceneLoaded(name);
}

void SceneManager::Shutdown() {
    if (s_active) s_active->Clear();
    if (s_persistent) s_persistent->Clear();
    s_active.reset();
    s_persistent.reset();
    s_builders.clear();
    s_destroyObjects.clear();
    s_destroyComponents.clear();
    s_delayed.clear();
    s_hasPendingLoad = false;
    sceneLoaded = nullptr;
    // Routines and tweens with no object behind them would otherwise outlive the scenes.
    RoutineScheduler::Reset();
    TweenManager::Reset();
}

}  // namespace engine
