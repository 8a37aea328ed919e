/*
 * Keeps three sets of text values, defaults, fetched and active, and moves a downloaded document
 * through them. Fetch() runs on the worker and fills only the fetched set; Activate() copies that
 * set over the active one and posts the write to disk; GetValue() reads the active set before the
 * defaults. LoadKept() restores the active set from that file. The sets and the fetch status share
 * m_mutex, which is released while the request is under way so that getters don't wait for the
 * network.
 */
#include "services/RemoteConfigClient.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/HttpCall.h"
#include "engine/platform/Files.h"
#include "engine/platform/AtomicFile.h"
#include "services/ServiceMessages.h"
#include "services/ServiceTime.h"

using nlohmann::json;

namespace {
constexpr double kThrottleWithoutRetryAfterSec = 60;
}

// Reads a leading integer first, so "12.7" gives 12 because parsing stops at the point. Text that
// fails as an integer goes through DoubleValue(), and the range check there matters because
// casting a double that does not fit int64_t is undefined; such values give 0.
int64_t RemoteConfigClient::ConfigValue::LongValue() const {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    if (std::from_chars(text.data(), end, v).ec == std::errc()) return v;
    const double d = DoubleValue();
    if (std::isfinite(d) && d >= -9.2e18 && d <= 9.2e18) return static_cast<int64_t>(d);
    return 0;
}

double RemoteConfigClient::ConfigValue::DoubleValue() const {
    double v = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), v).ec == std::errc()) return v;
    return 0;
}

// Compares without regard to case, so "YES" is true; text outside this list, the empty text
// included, is false.
bool RemoteConfigClient::ConfigValue::BooleanValue() const {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "true" || lower == "1" || lower == "yes" || lower == "on" || lower == "y" || lower == "t";
}

RemoteConfigClient::RemoteConfigClient(std::string url, std::filesystem::path cacheFile)
    : m_url(std::move(url)), m_cacheFile(std::move(cacheFile)) {}

RemoteConfigClient::~RemoteConfigClient() { Shutdown(); }

void RemoteConfigClient::Shutdown() {
    // Raised before the worker is stopped, so that a request in progress, which watches this flag,
    // can end early as Cancelled.
    m_cancel = true;
    m_worker.Stop();
}

void RemoteConfigClient::SetUrl(std::string url) {
    std::lock_guard lock(m_mutex);
    m_url = std::move(url);
}

// Merges into the earlier defaults: a key given again takes the new value, and keys not named here
// stay.
void RemoteConfigClient::SetDefaults(const std::map<std::string, AnalyticValue>& defaults) {
    std::lock_guard lock(m_mutex);
    for (const auto& [key, value] : defaults) m_defaults[key] = AnalyticValueText(value);
}

void RemoteConfigClient::LoadKept() {
    // The file wraps the values in an outer object with the fetch time, so it may be larger than
    // the document itself.
    const engine::FileBytes read = engine::Files::Read(m_cacheFile, RemoteConfigDocument::kMaxBytes * 2);
    if (read.error == engine::FileError::Missing) return;
    const json kept = json::parse(read.bytes.begin(), read.bytes.end(), nullptr, false);
    const json* values = nullptr;
    if (kept.is_object())
        if (auto it = kept.find("values"); it != kept.end()) values = &*it;
    // Dumped and parsed again so that the kept values pass the same limits as a downloaded
    // document.
    auto doc = values && values->is_object() ? RemoteConfigDocument::Parse(values->dump()) : std::nullopt;
    if (!doc) {
        engine::Log::Warning("RemoteConfig: the kept values are damaged; starting from the defaults");
        return;
    }
    std::lock_guard lock(m_mutex);
    m_active = doc->values;
    // The fetched set starts equal to the active one, so a cached answer from Fetch() gives
    // Activate() nothing new to report.
    m_fetched = doc->values;
    if (auto it = kept.find("fetch_time_ms"); it != kept.end() && it->is_number_integer())
        m_lastSuccessMs = it->get<int64_t>();
    m_info.fetchTimeMs = m_lastSuccessMs;
}

void RemoteConfigClient::FetchAsync(double cacheExpiryHours, std::function<void(TaskResult)> done) {
    {
        std::lock_guard lock(m_mutex);
        // Counted before the job is posted, so Info() reports Pending while the fetch still waits
        // in the queue. The count drops again before `done` runs, so with no other fetch queued
        // the callback sees the final status.
        ++m_inFlight;
    }
    m_worker.Post([this, cacheExpiryHours, done = std::move(done)] {
        const TaskResult result = Fetch(cacheExpiryHours);
        {
            std::lock_guard lock(m_mutex);
            --m_inFlight;
        }
        if (done) done(result);
    });
}

// Checks in turn for a missing address, a running throttle and a fresh enough earlier result, and
// only then makes a request. Completed means the task ran to its end, not that values arrived:
// throttling, a refusal or an invalid document are Completed too, with the reason in m_info.
RemoteConfigClient::TaskResult RemoteConfigClient::Fetch(double cacheExpiryHours) {
    const int64_t now = ServiceTime::NowMs();
    {
        std::lock_guard lock(m_mutex);
        if (m_url.empty()) return TaskResult::Faulted;
        if (now < m_info.throttledEndTimeMs) {
            m_info.lastFetchStatus = LastFetchStatus::Failure;
            m_info.lastFetchFailureReason = FetchFailureReason::Throttled;
            return TaskResult::Completed;
        }
        const double expiryMs = std::max(0.0, cacheExpiryHours) * 3600e3;
        // An expiry of 12 hours is 43,200,000 ms, so a success one hour old is answered without a
        // request, while an expiry of 0 makes one unless throttled. A clock set back to before the
        // last success also leads to a request.
        if (m_lastSuccessMs > 0 && now >= m_lastSuccessMs && static_cast<double>(now - m_lastSuccessMs) < expiryMs) {
            m_hasFetched = true;
            m_info.lastFetchStatus = LastFetchStatus::Success;
            m_info.fetchTimeMs = m_lastSuccessMs;
            return TaskResult::Completed;
        }
    }
    engine::HttpCall call;
    {
        std::lock_guard lock(m_mutex);
        call.url = m_url;
    }
    call.headers = {"Accept: application/json"};
    call.maxResponseBytes = RemoteConfigDocument::kMaxBytes;
    call.timeoutSec = 30;
    call.stallTimeoutSec = 15;
    call.cancel = &m_cancel;
    const auto response = call.Perform();
    using Outcome = engine::HttpCall::Outcome;
    if (response.outcome == Outcome::Cancelled) return TaskResult::Cancelled;
    std::lock_guard lock(m_mutex);
    auto& info = m_info;
    // A 429 throttles even without Retry-After, for 60 s; a 503 does so only when it names a
    // delay. The delay is capped at a day: 200,000 s becomes 86,400 s.
    if (response.outcome == Outcome::HttpError &&
        (response.status == 429 || (response.status == 503 && response.retryAfterSec >= 0))) {
        const double wait = response.retryAfterSec >= 0 ? response.retryAfterSec : kThrottleWithoutRetryAfterSec;
        info.lastFetchStatus = LastFetchStatus::Failure;
        info.lastFetchFailureReason = FetchFailureReason::Throttled;
        info.throttledEndTimeMs = now + static_cast<int64_t>(std::min(wait, 86400.0) * 1000);
        return TaskResult::Completed;
    }
    if (response.outcome == Outcome::HttpError && response.status < 500) {
        info.lastFetchStatus = LastFetchStatus::Failure;
        info.lastFetchFailureReason = FetchFailureReason::Error;
        return TaskResult::Completed;
    }
    if (!response.ok()) {
        engine::Log::Warning("RemoteConfig: the fetch failed: " + response.error);
        return TaskResult::Faulted;
    }
    auto doc = RemoteConfigDocument::Parse(response.body);
    if (!doc) {
        info.lastFetchStatus = LastFetchStatus::Failure;
        info.lastFetchFailureReason = FetchFailureReason::Invalid;
        return TaskResult::Completed;
    }
    // Replaces the fetched set only; getters go on returning the active values until Activate() is
    // called.
    m_fetched = std::move(doc->values);
    m_hasFetched = true;
    m_fetchedAtMs = now;
    m_lastSuccessMs = now;
    info.lastFetchStatus = LastFetchStatus::Success;
    info.fetchTimeMs = now;
    return TaskResult::Completed;
}

bool RemoteConfigClient::Activate() {
    std::string text;
    {
        std::lock_guard lock(m_mutex);
        if (!m_hasFetched) return false;
        // Each fetch result can be activated once; the next call returns false until another fetch
        // succeeds or is answered from the cache.
        m_hasFetched = false;
        if (m_active == m_fetched) return false;
        m_active = m_fetched;
        text = json{{"fetch_time_ms", m_lastSuccessMs}, {"values", m_active}}.dump();
    }
    // The job owns copies of the path and the text, so it needs neither the lock nor the maps,
    // which may change before it runs.
    m_worker.Post([path = m_cacheFile, text = std::move(text)] {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::string error;
        if (!engine::AtomicFile::Write(path, text, &error))
            engine::Log::Warning("RemoteConfig: cannot keep the activated values: " + error);
    });
    return true;
}

RemoteConfigClient::ConfigValue RemoteConfigClient::GetValue(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    if (auto it = m_active.find(key); it != m_active.end()) return {it->second, ValueSource::Remote};
    if (auto it = m_defaults.find(key); it != m_defaults.end()) return {it->second, ValueSource::Default};
    // A key in neither set gives empty text with the Static source, which reads as 0 or false.
    return {};
}

std::vector<std::string> RemoteConfigClient::Keys() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> keys;
    for (const auto& [k, v] : m_active) keys.push_back(k);
    // Defaults hidden by an active value are skipped so that a key is listed once. Sorting follows
    // because the two runs are ordered only within themselves.
    for (const auto& [k, v] : m_defaults)
        if (!m_active.count(k)) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    return keys;
}

RemoteConfigClient::FetchInfo RemoteConfigClient::Info() const {
    std::lock_guard lock(m_mutex);
    FetchInfo info = m_info;
    // Pending is put on the returned copy only; m_info keeps the result of the last fetch.
    if (m_inFlight > 0) info.lastFetchStatus = LastFetchStatus::Pending;
    return info;
}
