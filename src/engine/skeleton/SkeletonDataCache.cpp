#include "engine/skeleton/SkeletonDataCache.h"

#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {

namespace {
struct Cache {
    std::mutex mutex;
    std::string root = "assets";
    std::map<std::string, std::shared_ptr<const SkeletonData>> loaded;  // null: failed before
};
Cache& TheCache() {
    static Cache c;
    return c;
}
}  // namespace

void SkeletonDataCache::SetAssetsRoot(const std::string& dir) {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    if (c.root != dir) c.loaded.clear();
    c.root = dir;
}

const std::string& SkeletonDataCache::AssetsRoot() { return TheCache().root; }

std::shared_ptr<const SkeletonData> SkeletonDataCache::Load(const std::string& path) {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    if (auto it = c.loaded.find(path); it != c.loaded.end()) return it->second;
    std::string error;
    std::shared_ptr<const SkeletonData> data = SkeletonJson::ReadFile(c.root + "/" + path, &error);
    if (!data) Log::Error("skeleton: " + error);
    c.loaded[path] = data;
    return data;
}

void SkeletonDataCache::Clear() {
    auto& c = TheCache();
    std::lock_guard lock(c.mutex);
    c.loaded.clear();
}

}  // namespace engine
