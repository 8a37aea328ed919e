#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/AnalyticParameters.h"

namespace spdlog {
class logger;
}

// The engine's own analytics service: every custom event as one JSON line in the writable
// folder (services/events.jsonl), rotated at `maxFileBytes` with `keptFiles` older files,
// so the log never grows past (keptFiles + 1) * maxFileBytes. A worker thread opens the
// file, formats and writes; the main thread only queues, and a burst larger than
// `queueLines` drops the oldest unwritten lines rather than wait. Owned by ServiceClients
// for the whole run; the destructor writes what is queued.
class EventLogFile {
public:
    struct Options {
        std::filesystem::path path;
        size_t maxFileBytes = 1 << 20;
        size_t keptFiles = 2;
        size_t queueLines = 8192;
    };
    explicit EventLogFile(Options options);
    ~EventLogFile();
    EventLogFile(const EventLogFile&) = delete;
    EventLogFile& operator=(const EventLogFile&) = delete;

    void Record(const std::string& name, const AnalyticParameters* parameters);
    // Blocks until what was recorded so far is written.
    void Flush();

private:
    struct Entry {
        int64_t timeMs;
        std::string name;
        std::optional<AnalyticParameters> parameters;
    };
    void Run();
    void Write(std::deque<Entry>& entries);

    Options m_options;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::deque<Entry> m_queue;
    uint64_t m_recorded = 0;
    uint64_t m_done = 0;
    bool m_stopping = false;
    bool m_flushAsked = false;
    std::shared_ptr<spdlog::logger> m_logger;  // the worker's
    bool m_openFailed = false;
    std::thread m_thread;
};
