/*
 * Collects scene loads and object destroys during a frame and carries them out together in
 * EndFrame. LoadScene and QueueDestroy only record a request in the world's State; EndFrame counts
 * down the delayed destroys, drains both destroy queues and then runs a pending load through
 * DoLoad, which LoadSceneNow calls directly. The queues hold Refs, tested again before use because
 * an object may die while it waits.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {

void SceneManager::RegisterScene(const std::string& name, Builder builder) { S().builders[name] = std::move(builder); }

bool SceneManager::HasScene(const std::string& name) { return S().builders.count(name) > 0; }

bool SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) return false;
    // One request is kept: a second call before the end of the frame replaces the first name.
    S().pendingLoad = name;
    S().hasPendingLoad = true;
    return true;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) return false;
    DoLoad(name);
    return true;
}

Scene& SceneManager::GetActiveScene() {
    if (!S().active) S().active = std::make_unique<Scene>("");
    return *S().active;
}

Scene& SceneManager::PersistentScene() {
    if (!S().persistent) S().persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    return *S().persistent;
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
    // Already persistent: detaching and adding it again would only change its place among the
    // roots.
    if (root->scene() == &target) return;
    std::unique_ptr<GameObject> owned = root->Detach();
    root->SetSceneRecursive(&target);
    target.m_roots.push_back(std::move(owned));
}

void SceneManager::QueueDestroy(GameObject* object, float delaySec) {
    if (!object || object->IsDestroying()) return;
    // A delayed object is not marked as destroying until it is due, so a plain QueueDestroy can
    // still take it earlier.
    if (delaySec > 0) {
        S().delayed.push_back({Ref<GameObject>(object), delaySec});
        return;
    }
    object->MarkDestroying();
    S().destroyObjects.emplace_back(object);
}

void SceneManager::QueueDestroy(Component* component) {
    if (!component) return;
    // An object cannot lose its transform alone, so this destroys the whole object.
    if (component == component->gameObject()->transform()) {
        QueueDestroy(component->gameObject());
        return;
    }
    S().destroyComponents.emplace_back(component);
}

void SceneManager::EndFrame(float scaledDeltaTime) {
    if (!S().delayed.empty()) {
        std::vector<Delayed> keep;
        std::vector<GameObject*> due;
        for (auto& d : S().delayed) {
            if (!d.object) continue;
            // The frame that queued the destroy counts too: a delay of 0.05 with steps of 0.02
            // leaves 0.03, 0.01, then -0.01, and is due in the third EndFrame.
            d.remaining -= scaledDeltaTime;
            if (d.remaining <= 0)
                due.push_back(d.object.Get());
            else
                keep.push_back(d);
        }
        S().delayed.swap(keep);
        for (auto* g : due) QueueDestroy(g);
    }
    // OnDestroy hooks may queue more destroys: drain until quiet.
    while (!S().destroyObjects.empty() || !S().destroyComponents.empty()) {
        // Hooks may append to the shared queue, so the loop walks a local copy that cannot
        // reallocate under it.
        auto components = std::move(S().destroyComponents);
        S().destroyComponents.clear();
        for (auto& c : components)
            if (Component* p = c.Get()) DestroyImmediate(p);
        auto objects = std::move(S().destroyObjects);
        S().destroyObjects.clear();
        for (auto& o : objects)
            if (GameObject* p = o.Get()) DestroyImmediate(p);
    }
    if (S().hasPendingLoad) {
        S().hasPendingLoad = false;
        DoLoad(S().pendingLoad);
    }
}

void SceneManager::DoLoad(const std::string& name) {
    auto it = S().builders.find(name);
    if (it == S().builders.end()) return;
    if (S().active) S().active->Clear();
    // The new scene becomes active before its builder runs, so CreateGameObject called from the
    // builder lands in it.
    S().active = std::make_unique<Scene>(name);
    it->second(*S().active);
    ++S().loadCount;
    if (S().sceneLoaded) S().sceneLoaded(name);
}

void SceneManager::Shutdown() {
    if (S().active) S().active->Clear();
    if (S().persistent) S().persistent->Clear();
    S().active.reset();
    S().persistent.reset();
    S().builders.clear();
    // Cleared after the scenes, since their hooks may have queued more destroys.
    S().destroyObjects.clear();
    S().destroyComponents.clear();
    S().delayed.clear();
    S().hasPendingLoad = false;
    S().sceneLoaded = nullptr;
    // Routines and tweens with no object behind them would otherwise outlive the scenes.
    RoutineScheduler::Reset();
    TweenManager::Reset();
}

}  // namespace engine
