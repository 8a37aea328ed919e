/*
 * Drives the running web requests through one curl multi handle, created on first use and kept
 * with the request list in the current world's state. Each Update lets curl move data, hands
 * finished transfers their result, polls the others for progress, and then drops those that are
 * done.
 */
#include "engine/net/Network.h"

#include <curl/curl.h>

#include <algorithm>
#include <vector>

#include "engine/net/WebRequest.h"
#include "engine/platform/System.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct NetState {
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<WebRequest>> running;
    std::optional<bool> reachableOverride;

    NetState() = default;
    NetState(const NetState&) = delete;
    NetState& operator=(const NetState&) = delete;
    ~NetState() {
        // Abort calls Network::Remove, which would change the list under the loop, hence the copy.
        // It also detaches the easy handle, which must happen before the multi handle is freed.
        for (const auto& r : std::vector(running)) r->Abort();
        if (multi) curl_multi_cleanup(multi);
    }
};
NetState& State() { return CurrentWorld().Get<NetState>(); }
}  // namespace

void* Network::Multi() {
    auto& s = State();
    if (!s.multi) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        s.multi = curl_multi_init();
    }
    return s.multi;
}

void Network::Add(std::shared_ptr<WebRequest> request) { State().running.push_back(std::move(request)); }

void Network::Remove(WebRequest* request) {
    auto& v = State().running;
    std::erase_if(v, [request](const auto& r) { return r.get() == request; });
}

size_t Network::RunningCount() { return State().running.size(); }

void Network::Update() {
    auto& s = State();
    if (s.running.empty()) return;
    if (s.multi) {
        int stillRunning = 0;
        curl_multi_perform(s.multi, &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            for (auto& r : s.running) {
                if (r->m_easy == msg->easy_handle) {
                    // FinishHttp frees the easy handle, and the message does not survive that, so
                    // msg must not be read after this call.
                    r->FinishHttp(msg->data.result);
                    break;
                }
            }
        }
    }
    // A copy: finishing a request drops Network's hold on it.
    const auto running = s.running;
    for (const auto& r : running) {
        if (r->isDone()) continue;
        if (r->m_easy)
            r->PollProgress();
        else
            r->PollFile();
    }
    // The copy above still holds these requests, so one that nobody else keeps is destroyed only
    // when Update returns.
    std::erase_if(s.running, [](const auto& r) { return r->isDone(); });
}

void Network::Shutdown() {
    auto& s = State();
    const auto running = s.running;
    for (const auto& r : running) r->Abort();
    s.running.clear();
    if (s.multi) {
        curl_multi_cleanup(s.multi);
        s.multi = nullptr;
    }
}

void Network::SetReachableForTesting(std::optional<bool> reachable) { State().reachableOverride = reachable; }

bool Network::IsReachable() {
    // Tests whether an override is set, not its value, so an override of false is returned as
    // false.
    if (auto o = State().reachableOverride) return *o;
    return System::HasRoutableInterface();
}

std::string Network::FirstIPv4Address() { return System::InterfaceIPv4Address().value_or(""); }

}  // namespace engine
