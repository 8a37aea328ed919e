#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "services/VastReader.h"

namespace engine {
class WebRequest;
}

// Sends an ad's tracking beacons one after another, in the order they were fired, and
// forgets their answers. An address that is not http(s), or is loopback or private when
// the ad came from a public server, is dropped. On the ad SDK's object; lives with it.
class VastBeacons : public engine::Component {
public:
    static constexpr float kTimeoutSec = 5;
    static constexpr size_t kMaxQueued = 256;

    // The beacons of `ad` for a VAST tracking event ("start", "midpoint", "closeLinear", ...).
    void Track(const Vast::Ad& ad, const std::string& event, bool fromPrivateServer);
    void Impression(const Vast::Ad& ad, bool fromPrivateServer);
    void Click(const Vast::Ad& ad, bool fromPrivateServer);
    // The error beacons with [ERRORCODE] filled in.
    void Error(const Vast::Ad& ad, int vastErrorCode, bool fromPrivateServer);
    void Send(const std::string& url, bool fromPrivateServer);

    void Update() override;
    size_t pending() const { return m_queue.size() + (m_current ? 1 : 0); }

    // [ERRORCODE] and [CACHEBUSTING] replaced (the code as three digits).
    static std::string FillMacros(std::string url, int vastErrorCode);

private:
    struct Beacon {
        std::string url;
        bool publicOnly = true;
    };
    std::deque<Beacon> m_queue;
    std::shared_ptr<engine::WebRequest> m_current;
};
