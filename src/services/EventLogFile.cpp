/*
 * Turns recorded events into JSON lines on a worker thread. Record appends under the mutex; Run
 * swaps the whole queue out and lets Write format it with the mutex released, so a slow disk does
 * not hold up callers. m_recorded and m_done count entries in and out, and Flush compares the two.
 */
#include "services/EventLogFile.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "services/ServiceTime.h"

namespace {
// Lines are written in bursts: the main thread wakes the writer only when this many wait.
constexpr size_t kWakeAt = 256;
constexpr auto kWriteEvery = std::chrono::milliseconds(250);
}  // namespace

EventLogFile::EventLogFile(Options options) : m_options(std::move(options)) {
    m_thread = std::thread([this] { Run(); });
}

EventLogFile::~EventLogFile() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep.
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void EventLogFile::Record(const std::string& name, const AnalyticParameters* parameters) {
    const int64_t now = ServiceTime::NowMs();
    std::optional<AnalyticParameters> copy;
    if (parameters) copy = *parameters;
    std::lock_guard lock(m_mutex);
    if (m_queue.size() >= m_options.queueLines) {
        m_queue.pop_front();
        // A dropped line counts as done, or Flush would wait for a total that is never reached:
        // with 10 recorded, 1 dropped and 9 written, m_done still gets to 10.
        ++m_done;
    }
    m_queue.push_back({now, name, std::move(copy)});
    ++m_recorded;
    // Equality gives one wake-up per crossing instead of one for each later line; the worker's
    // timed wait picks up the rest.
    if (m_queue.size() == kWakeAt) m_wake.notify_one();
}

void EventLogFile::Flush() {
    std::unique_lock lock(m_mutex);
    const uint64_t target = m_recorded;
    m_flushAsked = true;
    m_wake.notify_one();
    m_written.wait(lock, [&] { return m_done >= target || m_stopping; });
}

void EventLogFile::Write(std::deque<Entry>& entries) {
    if (!m_logger && !m_openFailed) {
        try {
            std::error_code ec;
            std::filesystem::create_directories(m_options.path.parent_path(), ec);
            auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_st>(
                m_options.path.string(), m_options.maxFileBytes, m_options.keptFiles);
            m_logger = std::make_shared<spdlog::logger>("strumline-events", sink);
            m_logger->set_pattern("%v");
        } catch (const std::exception& e) {
            m_openFailed = true;
            engine::Log::Warning(std::string("Analytics: cannot open the event log: ") + e.what());
        }
    }
    // Without a file the batch is discarded, yet Run still counts it, so Flush returns.
    if (!m_logger) return;
    for (const auto& e : entries) {
        nlohmann::json line = {{"time", ServiceTime::Iso8601(e.timeMs)}, {"event", e.name}};
        if (e.parameters) {
            auto& params = line["params"] = nlohmann::json::object();
            for (const auto& entry : *e.parameters)
                std::visit([&](const auto& v) { params[entry.first] = v; }, entry.second);
        }
        // Invalid UTF-8 is replaced, since dump would otherwise throw on the worker thread, where
        // nothing catches it.
        m_logger->info("{}", line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    m_logger->flush();
}

void EventLogFile::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait_for(lock, kWriteEvery, [this] { return m_stopping || m_flushAsked || m_queue.size() >= kWakeAt; });
        m_flushAsked = false;
        std::deque<Entry> batch;
        batch.swap(m_queue);
        const bool stopping = m_stopping;
        lock.unlock();
        if (!batch.empty()) Write(batch);
        lock.lock();
        m_done += batch.size();
        m_written.notify_all();
        // Lines queued while the last batch was being written get another pass before the thread
        // ends.
        if (stopping && m_queue.empty()) break;
    }
}
