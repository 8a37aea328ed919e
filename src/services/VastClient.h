#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "services/VastReader.h"

namespace engine {
class WebRequest;
}

// Fetches a VAST ad from an ad server and follows its wrappers to the in-line ad, on the
// main thread through the engine's web requests. The whole chain has one deadline, a
// wrapper limit and a size cap per document; a chain that leaves the ad server's own kind
// of address (a public server naming a loopback or private one) is refused. Answers once,
// through its callback: the ad with every wrapper's impressions and beacons gathered, or
// nothing and why.
class VastClient : public engine::Component {
public:
    static constexpr int kMaxWrappers = 4;
    static constexpr float kTimeoutSeconds = 8;
    static constexpr uint64_t kMaxBytes = Vast::kMaxDocumentBytes;

    using Done = std::function<void(std::optional<Vast::Ad> ad, const std::string& error)>;
    void Fetch(const std::string& url, Done done, float timeoutSeconds = kTimeoutSeconds);
    bool busy() const { return m_busy; }

    // An address whose host is written as a loopback, private or link-local address (or
    // "localhost"): such a host is only fetched when the chain began on one.
    static bool IsPrivateHost(const std::string& url);

private:
    engine::Routine Run(std::string url, Done done, float timeoutSeconds);
    bool m_busy = false;
};
