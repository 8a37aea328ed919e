/*
 * Walks a chain of VAST documents in one coroutine. Fetch starts Run, which loops: Refusal vets
 * the next address, a web request gets the document, and Absorb either stores the final ad or
 * points the chain at the wrapper's address. The Chain value carries the address, the gathered
 * beacons and the outcome between these steps. One client runs one chain at a time, guarded by
 * m_busy.
 */
#include "services/VastClient.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"

namespace {

std::string HostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    size_t start = scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        return close == std::string::npos ? "" : authority.substr(1, close - 1);
    }
    const size_t colon = authority.find(':');
    std::string host = authority.substr(0, colon);
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}

}  // namespace

bool VastClient::IsPrivateHost(const std::string& url) {
    const std::string host = HostOf(url);
    // ".localhost" is ten characters long, so the size test asks for a name in front of it.
    if (host == "localhost" || (host.size() > 10 && host.ends_with(".localhost"))) return true;
    return engine::WebRequest::IsPrivateAddressText(host);
}

void VastClient::Fetch(const std::string& url, Done done, float timeoutSeconds) {
    // A second call is answered at once, inside Fetch itself, and leaves the running chain alone.
    if (m_busy) {
        if (done) done(std::nullopt, "busy");
        return;
    }
    m_busy = true;
    StartCoroutine(Run(url, std::move(done), timeoutSeconds));
}

namespace {

struct Chain {
    std::string url;
    bool privateAllowed = false;
    Vast::Ad gathered;
    std::string error;
    std::optional<Vast::Ad> result;
};

// Takes one fetched document into the chain; true when the chain goes on to a wrapper's
// next address.
bool Absorb(Chain& chain, const std::string& body) {
    Vast::ReadResult read = Vast::Read(body);
    if (!read.ad) {
        chain.error = read.error.empty() ? "no fill" : read.error;
        return false;
    }
    Vast::Ad& ad = *read.ad;
    // A wrapper's beacons fire with the final ad's, outermost first.
    Vast::Ad& g = chain.gathered;
    // Lists grow by appending, hop by hop: a wrapper with impression A around an ad with
    // impression B gives A, B.
    g.impressions.insert(g.impressions.end(), ad.impressions.begin(), ad.impressions.end());
    g.errors.insert(g.errors.end(), ad.errors.begin(), ad.errors.end());
    g.tracking.insert(g.tracking.end(), ad.tracking.begin(), ad.tracking.end());
    g.clickTracking.insert(g.clickTracking.end(), ad.clickTracking.begin(), ad.clickTracking.end());
    if (ad.wrapper) {
        chain.url = ad.adTagUri;
        return true;
    }
    // The final ad takes over the gathered lists, which already include its own entries. Its
    // media, duration and click-through stay its own.
    ad.impressions = g.impressions;
    ad.errors = g.errors;
    ad.tracking = g.tracking;
    ad.clickTracking = g.clickTracking;
    for (const auto& m : ad.mediaFiles)
        if (!chain.privateAllowed && VastClient::IsPrivateHost(m.url)) {
            chain.error = "a private address from a public server";
            return false;
        }
    chain.result = std::move(ad);
    return false;
}

// Why the chain cannot fetch its next address; empty when it can.
std::string Refusal(const Chain& chain, int hop) {
    if (!Vast::IsFetchableUrl(chain.url)) return "not an http(s) address";
    if (!chain.privateAllowed && VastClient::IsPrivateHost(chain.url)) return "a private address from a public server";
    // Hop 0 is the first address, so with kMaxWrappers at 4 the hops 0 to 4 are fetched and hop 5
    // is refused.
    if (hop > VastClient::kMaxWrappers) return "too many wrappers";
    return "";
}

}  // namespace

engine::Routine VastClient::Run(std::string url, Done done, float timeoutSeconds) {
    const double deadline = engine::Time::realtimeSinceStartup() + timeoutSeconds;
    Chain chain;
    chain.url = url;
    // Decided once, by the first address; a later hop cannot change it.
    chain.privateAllowed = IsPrivateHost(url);
    // At function scope and awaited through a plain pointer: the request must outlive
    // every wait, whatever the compiler does with the temporaries.
    std::shared_ptr<engine::WebRequest> request;
    for (int hop = 0;; ++hop) {
        chain.error = Refusal(chain, hop);
        if (!chain.error.empty()) break;
        request = engine::WebRequest::Get(chain.url);
        // Each hop gets only what is left of the shared deadline: with 8 seconds in all and 3
        // spent, the next request has 5. The floor keeps the timeout above zero.
        const float left = std::max(0.05f, static_cast<float>(deadline - engine::Time::realtimeSinceStartup()));
        request->SetMaxBytes(kMaxBytes);
        request->SetTimeout(left);
        request->SetConnectTimeout(left);
        request->SetStallTimeout(left);
        // A public name may still resolve to a private address.
        request->SetPublicAddressesOnly(!chain.privateAllowed);
        request->Send();
        engine::WebRequest* pending = request.get();
        co_await engine::WaitUntil(
            [pending, deadline] { return pending->isDone() || engine::Time::realtimeSinceStartup() >= deadline; });
        if (!request->isDone()) {
            request->Abort();
            chain.error = "timed out";
            break;
        }
        if (request->result() != engine::WebRequest::Result::Success) {
            chain.error = request->error().empty() ? "request failed" : request->error();
            break;
        }
        if (!Absorb(chain, request->text())) break;
    }
    request.reset();
    // Cleared before the callback runs, so the callback may start the next Fetch on this client.
    m_busy = false;
    if (done) done(std::move(chain.result), chain.error);
}
