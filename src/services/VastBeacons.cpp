/*
 * Queues an ad's tracking addresses and drains them from Update, one request at a time. Track,
 * Impression, Click and Error pick their addresses out of the ad and hand them to Send, which
 * filters them, fills in the macros and appends them to the queue. A request that fails is not
 * retried.
 */
#include "services/VastBeacons.h"

#include <cstdio>
#include <random>

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "services/VastClient.h"

namespace {

void ReplaceAll(std::string& text, const std::string& macro, const std::string& value) {
    // The search resumes after the inserted value, so a value that contained the macro itself
    // could not loop forever.
    for (size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, at + value.size()))
        text.replace(at, macro.size(), value);
}

}  // namespace

std::string VastBeacons::FillMacros(std::string url, int vastErrorCode) {
    char code[8];
    std::snprintf(code, sizeof code, "%03d", vastErrorCode);
    ReplaceAll(url, "[ERRORCODE]", code);
    if (url.find("[CACHEBUSTING]") == std::string::npos) return url;
    char buster[16];
    // Padded to eight digits: 4217 becomes 00004217.
    std::snprintf(buster, sizeof buster, "%08u", static_cast<unsigned>(std::random_device{}() % 100000000u));
    ReplaceAll(url, "[CACHEBUSTING]", buster);
    return url;
}

void VastBeacons::Send(const std::string& url, bool fromPrivateServer) {
    if (!Vast::IsFetchableUrl(url)) return;
    if (!fromPrivateServer && VastClient::IsPrivateHost(url)) {
        engine::Log::Warning("Ads - beacon to a private address dropped");
        return;
    }
    // A full queue drops the new beacon and keeps those already waiting.
    if (m_queue.size() >= kMaxQueued) return;
    // Error has already put its own code into the text, so the 900 only reaches an [ERRORCODE]
    // still standing in another kind of beacon.
    m_queue.push_back({FillMacros(url, 900), !fromPrivateServer});
}

void VastBeacons::Track(const Vast::Ad& ad, const std::string& event, bool fromPrivateServer) {
    for (const auto& t : ad.tracking)
        if (t.event == event) Send(t.url, fromPrivateServer);
}

void VastBeacons::Impression(const Vast::Ad& ad, bool fromPrivateServer) {
    for (const auto& url : ad.impressions) Send(url, fromPrivateServer);
}

void VastBeacons::Click(const Vast::Ad& ad, bool fromPrivateServer) {
    for (const auto& url : ad.clickTracking) Send(url, fromPrivateServer);
}

void VastBeacons::Error(const Vast::Ad& ad, int vastErrorCode, bool fromPrivateServer) {
    for (const auto& url : ad.errors) Send(FillMacros(url, vastErrorCode), fromPrivateServer);
}

void VastBeacons::Update() {
    if (m_current && !m_current->isDone()) return;
    m_current.reset();
    if (m_queue.empty()) return;
    const Beacon next = std::move(m_queue.front());
    m_queue.pop_front();
    m_current = engine::WebRequest::Get(next.url);
    m_current->SetTimeout(kTimeoutSec);
    m_current->SetConnectTimeout(kTimeoutSec);
    m_current->SetStallTimeout(kTimeoutSec);
    m_current->SetMaxBytes(64 * 1024);
    m_current->SetPublicAddressesOnly(next.publicOnly);
    m_current->Send();
}
