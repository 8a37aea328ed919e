#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "services/AnalyticParameters.h"
#include "services/ServiceWorker.h"

// The remote-configuration module of the analytics SDK: defaults, a JSON document fetched
// over HTTP(S) on a worker thread, activation, and the last activated values kept on disk
// (remote_config.json) so a run without network starts from them. A fetch within the
// cache expiry of the last successful one is answered from the kept values; a server
// answering 429 (or 503 with Retry-After) throttles fetches until the time it names.
// Owned by ServiceClients for the whole run; getters and activation on the main thread.
class RemoteConfigClient {
public:
    enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
    enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };
    enum class TaskResult { Completed, Faulted, Cancelled };
    struct FetchInfo {
        LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
        FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
        int64_t fetchTimeMs = 0;
        int64_t throttledEndTimeMs = 0;
    };
    enum class ValueSource { Static, Default, Remote };
    struct ConfigValue {
        std::string text;
        ValueSource source = ValueSource::Static;
        int64_t LongValue() const;
        double DoubleValue() const;
        bool BooleanValue() const;
        const std::string& StringValue() const { return text; }
    };

    // An empty url: fetches fault at once (the module is off).
    RemoteConfigClient(std::string url, std::filesystem::path cacheFile);
    ~RemoteConfigClient();

    void SetUrl(std::string url);
    void SetDefaults(const std::map<std::string, AnalyticValue>& defaults);
    // Reads the kept values into the active set; worker threads (the dependency check).
    void LoadKept();
    // `done` runs on the worker when the fetch task ends.
    void FetchAsync(double cacheExpiryHours, std::function<void(TaskResult)> done);
    // Makes the last fetched values active and keeps them on disk; false when nothing new.
    bool Activate();

    ConfigValue GetValue(const std::string& key) const;
    std::vector<std::string> Keys() const;
    FetchInfo Info() const;
    void Shutdown();
    // Blocks until queued fetches and writes are done (tests).
    void Drain() { m_worker.Drain(); }

private:
    TaskResult Fetch(double cacheExpiryHours);

    std::string m_url;
    std::filesystem::path m_cacheFile;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_defaults;
    std::map<std::string, std::string> m_active;
    std::map<std::string, std::string> m_fetched;
    bool m_hasFetched = false;
    int64_t m_fetchedAtMs = 0;
    int64_t m_lastSuccessMs = 0;
    int m_inFlight = 0;
    FetchInfo m_info;
    std::atomic<bool> m_cancel{false};
    ServiceWorker m_worker{"RemoteConfig"};
};
