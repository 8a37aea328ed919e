#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/net/HttpCall.h"
#include "services/BackOff.h"

// The analytics SDK's sending side: events in the product-analytics capture format
// (POST <base>/batch/ with the API key, events with distinct_id, timestamp and
// properties, user properties as $set), sent in batches by a worker thread. Batches are
// kept on disk (one file each, written atomically, bounded in count and bytes, the oldest
// dropped first) until the server takes them, retried with growing, jittered delays, and
// sent at the next start when this run could not. Owned by ServiceClients; lives from
// the analytics module's switch-on to the app's exit, where Shutdown tries one last
// bounded send.
class CaptureClient {
public:
    struct Options {
        std::string baseUrl;  // batches go to baseUrl + "/batch/"
        std::string apiKey;
        std::string distinctId;
        std::filesystem::path queueDir;
        size_t batchEvents = 50;         // a batch is cut at this many events...
        double flushIntervalSec = 5;     // ...or this long after its first event
        size_t maxPendingEvents = 2000;  // in memory, not yet in a batch file
        size_t maxQueuedBatches = 200;
        uint64_t maxQueuedBytes = 4u << 20;
        double retryInitialSec = 2;
        double retryMaxSec = 300;
        float requestTimeoutSec = 15;
    };
    using Value = std::variant<int64_t, double, std::string>;
    struct Property {
        std::string name;
        Value value;
    };
    struct Stats {
        uint64_t eventsSent = 0;
        uint64_t batchesSent = 0;
        uint64_t batchesDropped = 0;
        uint64_t eventsDropped = 0;
        size_t queuedBatches = 0;
        uint64_t queuedBytes = 0;
        size_t pendingEvents = 0;
    };

    explicit CaptureClient(Options options);
    ~CaptureClient();
    CaptureClient(const CaptureClient&) = delete;
    CaptureClient& operator=(const CaptureClient&) = delete;

    // Any thread; cheap: the event is serialised and written by the worker.
    void Capture(std::string event, std::vector<Property> properties);
    // A person property, sent as a "$set" event.
    void SetPersonProperty(const std::string& name, const std::string& value);
    // Cut a batch and try to send now, ignoring the retry delay.
    void Flush();
    // Off: what is pending and kept on disk is deleted and nothing more is taken or sent.
    void SetEnabled(bool enabled);
    // Writes what is pending, tries to send the kept batches for at most `budgetSec`, and
    // ends the worker. Safe to call twice.
    void Shutdown(double budgetSec = 1.0);

    Stats stats() const;
    // Blocks until the worker is idle with nothing pending and no batch it may send now
    // (tests).
    bool WaitIdle(double timeoutSec);

private:
    struct Event {
        std::string name;
        std::vector<Property> properties;
        std::string setName, setValue;  // for "$set"
        int64_t timeMs = 0;
    };
    void Run();
    enum class Sent { Taken, Refused, Failed };
    std::string BatchText(const std::deque<Event>& events) const;
    // Writes a batch to the queue folder, atomically.
    void Keep(const std::string& text, size_t events);
    // One POST; `deadline` (steady seconds) bounds the last try at exit, 0 for none.
    Sent Post(const std::string& batch, size_t events, double deadline);
    void EnforceBounds();
    // Sends kept batches oldest first until one fails; false when one failed.
    bool SendQueued(double deadline);
    std::vector<std::filesystem::path> QueuedFiles(uint64_t* bytes) const;
    std::string SerialiseEvent(const Event& e) const;
    void Push(Event e);

    Options m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Event> m_pending;
    double m_firstPendingAt = 0;
    double m_nextAttemptAt = 0;
    bool m_flushAsked = false;
    bool m_stopping = false;
    bool m_enabled = true;
    bool m_purge = false;
    bool m_working = true;  // until the worker has counted what a previous run kept
    double m_budgetEnd = 0;
    uint64_t m_sequence = 0;
    Stats m_stats;
    BackOff m_backOff;
    std::atomic<bool> m_cancel{false};
    engine::HttpCall::Session m_session;  // the worker's
    std::thread m_thread;
};
