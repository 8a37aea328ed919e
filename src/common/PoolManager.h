#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

// The object pool of a scene: for each template name, instances made in advance under
// the pool's object. GetFreeObject(name) hands out the first inactive instance, or one
// more made from the template when all are in use, or null for an unknown name; the
// caller places and activates it, and deactivating it returns it. The templates and
// their counts are scene data (AddPool). A scene component; it and its instances live
// with their scene. Reached through Instance() (the scene's first live PoolManager).
class PoolManager : public engine::Component {
public:
    static PoolManager* Instance();

    // Registers `prefab` under its name and makes `count` inactive instances of it now.
    // A second call for a known name adds instances to the same list.
    void AddPool(const engine::Prefab& prefab, int count);
    // The same with a template from engine::PrefabRegistry; false for an unknown name.
    bool AddPool(const std::string& prefabName, int count);

    // Scene data in its stored form: [{"name": template name, "count": n}, ...], templates
    // from engine::PrefabRegistry. Entries that are malformed or name no template are
    // skipped; returns how many pools were added.
    int AddPools(const nlohmann::json& pools);

    // Inactive (or just made) instance, or null when the name is unknown.
    engine::GameObject* GetFreeObject(const std::string& name);

    // Live instances of a name, in use or not.
    size_t CountOf(const std::string& name) const;

private:
    struct Pool {
        engine::Prefab prefab;
        std::vector<engine::Ref<engine::GameObject>> objects;
    };
    engine::GameObject* Make(Pool& pool);

    std::unordered_map<std::string, Pool> m_pools;
    struct Stored {
        engine::Ref<PoolManager> instance;
    };
};
