#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "services/AnalyticParameters.h"

namespace spdlog {
class logger;
namespace details {
class thread_pool;
}
}  // namespace spdlog

// The engine's own analytics service: every custom event as one JSON line in the writable
// folder (analytics/events.jsonl), rotated at `maxFileBytes` with `keptFiles` older files,
// so the log never grows past (keptFiles + 1) * maxFileBytes. Lines are written by a
// background thread; a burst larger than its queue overwrites the oldest unwritten lines
// rather than wait. Owned by ServiceClients for the whole run.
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

    void Record(const std::string& name, const AnalyticParameters* parameters);
    // Writes what is queued (tests, exit).
    void Flush();
    bool isOpen() const { return static_cast<bool>(m_logger); }

private:
    std::shared_ptr<spdlog::details::thread_pool> m_pool;
    std::shared_ptr<spdlog::logger> m_logger;
};
