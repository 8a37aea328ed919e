#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

class WebRequest;

// The network side of the platform: drives every running WebRequest (one step per frame,
// from App::Frame right after the audio step) and tells whether the machine has a
// network. Static and app-wide; the curl multi handle lives from the first request to
// Shutdown.
class Network {
public:
    static void Update();
    // Aborts running requests and frees the transfer machinery.
    static void Shutdown();
    static size_t RunningCount();

    // True when an interface other than loopback is up with an address. It says nothing
    // about whether a given server answers.
    static bool IsReachable();
    // Tests: pretend the network is (un)reachable; nothing goes back to the real check.
    static void SetReachableForTesting(std::optional<bool> reachable);
    // The first IPv4 address of an interface that is up and not loopback, or "".
    static std::string FirstIPv4Address();

private:
    friend class WebRequest;
    static void Add(std::shared_ptr<WebRequest> request);
    static void Remove(WebRequest* request);
    static void* Multi();
};

}  // namespace engine
