#pragma once

#include <map>
#include <memory>
#include <string>

#include "services/PlainSingleton.h"

namespace engine {
class WebRequest;
}

namespace Korvalin::Utils {

// Finished web requests kept by address, for downloads that ask to be cached. Only
// requests without an error are kept or returned. A plain singleton made on first use;
// it lives until the app ends. Main thread.
class ResourceLoaderManager : public Singleton<ResourceLoaderManager> {
public:
    std::shared_ptr<engine::WebRequest> GetWWW(const std::string& url) const;
    void AddWWW(const std::string& key, std::shared_ptr<engine::WebRequest> w);
    void ClearWWW(const std::string& url);

    std::map<std::string, std::shared_ptr<engine::WebRequest>> dicResourceLoader;
};

}  // namespace Korvalin::Utils
