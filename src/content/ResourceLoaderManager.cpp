/*
 * Keeps error-free web requests in a map by address, sharing ownership with the callers that
 * receive them.
 */
#include "content/ResourceLoaderManager.h"

#include "engine/net/WebRequest.h"

namespace Korvalin::Utils {

// Null means there is nothing usable, and Manager's download routine then starts a real transfer.
std::shared_ptr<engine::WebRequest> ResourceLoaderManager::GetWWW(const std::string& url) const {
    auto it = dicResourceLoader.find(url);
    if (it == dicResourceLoader.end() || !it->second || !it->second->error().empty()) return nullptr;
    return it->second;
}

void ResourceLoaderManager::AddWWW(const std::string& key, std::shared_ptr<engine::WebRequest> w) {
    if (!w || !w->error().empty()) return;
    // A later request for the same key replaces the earlier one.
    dicResourceLoader[key] = std::move(w);
}

void ResourceLoaderManager::ClearWWW(const std::string& url) { dicResourceLoader.erase(url); }

}  // namespace Korvalin::Utils
