/*
 * Keeps one list of instances per template name and reuses whichever is inactive. Registration
 * fills the lists through Make, and GetFreeObject falls back on Make when it finds nothing to
 * reuse. The active flag is the only record of use: nothing is marked when an instance is handed
 * out.
 */
#include "common/PoolManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

PoolManager* PoolManager::Instance() {
    // The cached reference belongs to the current world. When it no longer yields a live pool the
    // scene is searched again, and a failed search stores null, so the next call searches too.
    auto& stored = engine::CurrentWorld().Get<Stored>().instance;
    if (auto* live = stored.Get()) return live;
    auto* found = engine::SceneManager::FindObjectOfType<PoolManager>();
    stored = found;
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

int PoolManager::AddPools(const nlohmann::json& pools) {
    int added = 0;
    if (!pools.is_array()) return 0;
    for (const auto& entry : pools) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
        const std::string name = entry["name"].get<std::string>();
        // A missing, non-integer or negative count ends as 0: an entry with count -3 still
        // registers its template and counts as added, and its instances are made on demand.
        const int count = entry.contains("count") && entry["count"].is_number_integer() ? entry["count"].get<int>() : 0;
        if (AddPool(name, count < 0 ? 0 : count))
            ++added;
        else
            engine::Log::Warning("PoolManager: no object template named \"" + name + "\"");
    }
    return added;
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
    // Relies on the purge above, since each reference is dereferenced unchecked. The caller must
    // activate the result before asking again, or the same instance is returned twice.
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
