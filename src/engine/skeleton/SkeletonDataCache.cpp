/*
 * Reads and parses each skeleton file on first request and hands out the shared result afterwards.
 * The table belongs to the current World, and one mutex guards it.
 */
#include "engine/skeleton/SkeletonDataCache.h"

#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/storage/AppPaths.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const SkeletonData>> loaded;  // null: failed before
};
Cache& TheCache() { return CurrentWorld().Get<Cache>(); }
}  // namespace

std::shared_ptr<const SkeletonData> SkeletonDataCache::Load(const std::string& path) {
    auto& c = TheCache();
    // Held through reading and parsing, so two threads asking for the same path don't both load
    // it.
    std::lock_guard lock(c.mutex);
    if (auto it = c.loaded.find(path); it != c.loaded.end()) return it->second;
    std::shared_ptr<const SkeletonData> data;
    if (auto bytes = AppPaths::ReadAsset(path)) {
        std::string error;
        data = SkeletonJson::ReadText(std::string(bytes->begin(), bytes->end()), &error);
        if (!data) Log::Error("skeleton: " + path + ": " + error);
    } else {
        Log::Error("skeleton: cannot read asset " + path);
    }
    // A failure is stored as null too, so the file isn't read or logged again until Clear.
    c.loaded[path] = data;
    return data;
}

void SkeletonDataCache::Clear() {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    c.loaded.clear();
}

}  // namespace engine
