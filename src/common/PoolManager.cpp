#include "common/PoolManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

PoolManager* PoolManager::Instance() {
    if (auto* live = s_instance.Get()) return live;
    auto* found = engine::SceneManager::FindObjectOfType<PoolManager>();
    s_instance = found;
    return found;
}

void PoolManager::AddPool(const engine::Prefab& prefab, int count) {
    if (!prefab) return;
    Pool& pool = m_pools[prefab.name];
    pool.prefab = prefab;
    for (int i = 0; i < count; ++i) Make(pool);
}

bool PoolManager::AddPool(const std::string& prefabName, int count) {
    engine::Prefab prefab = engine::PrefabRegistry::Get(prefabName);
    if (!prefab) return false;
    AddPool(prefab, count);
    return true;
}

engine::GameObject* PoolManager::Make(Pool& pool) {
    engine::GameObject* go = engine::Instantiate(pool.prefab, transform());
    if (!go) return nullptr;
    go->SetActive(false);
    pool.objects.emplace_back(go);
    return go;
}

engine::GameObject* PoolManager::GetFreeObject(const std::string& name) {
    auto it = m_pools.find(name);
    if (it == m_pools.end()) return nullptr;
    Pool& pool = it->second;
    // Instances destroyed by someone else (or with a parent they were moved under) drop out.
    std::erase_if(pool.objects, [](const engine::Ref<engine::GameObject>& r) { return !r || r->IsDestroying(); });
    for (auto& ref : pool.objects)
        if (!ref->activeSelf()) return ref.Get();
    return Make(pool);
}

size_t PoolManager::CountOf(const std::string& name) const {
    auto it = m_pools.find(name);
    if (it == m_pools.end()) return 0;
    return std::count_if(it->second.objects.begin(), it->second.objects.end(),
                         [](const engine::Ref<engine::GameObject>& r) { return r && !r->IsDestroying(); });
}
