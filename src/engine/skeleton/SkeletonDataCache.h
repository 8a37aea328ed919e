#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

// Skeleton files read once and shared by every instance (a pool of forty obstacles holds
// one copy). Paths are relative to the assets folder (AppPaths); a file that fails to
// read is logged once and yields nullptr. App-wide; Clear() forgets every file.
class SkeletonDataCache {
public:
    static std::shared_ptr<const SkeletonData> Load(const std::string& path);
    static void Clear();
};

}  // namespace engine
