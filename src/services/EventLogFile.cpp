#include "services/EventLogFile.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "services/ServiceTime.h"

EventLogFile::EventLogFile(Options options) {
    try {
        std::error_code ec;
        std::filesystem::create_directories(options.path.parent_path(), ec);
        m_pool = std::make_shared<spdlog::details::thread_pool>(options.queueLines, 1);
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(options.path.string(), options.maxFileBytes,
                                                                           options.keptFiles);
        m_logger = std::make_shared<spdlog::async_logger>("strumline-events", sink, m_pool,
                                                          spdlog::async_overflow_policy::overrun_oldest);
        m_logger->set_pattern("%v");
        m_logger->set_level(spdlog::level::info);
    } catch (const std::exception& e) {
        m_logger.reset();
        engine::Log::Warning(std::string("Analytics: cannot open the event log: ") + e.what());
    }
}

EventLogFile::~EventLogFile() {
    Flush();
    m_logger.reset();
    m_pool.reset();
}

void EventLogFile::Record(const std::string& name, const AnalyticParameters* parameters) {
    if (!m_logger) return;
    nlohmann::json line = {{"time", ServiceTime::Iso8601(ServiceTime::NowMs())}, {"event", name}};
    if (parameters) {
        auto& params = line["params"] = nlohmann::json::object();
        for (const auto& entry : *parameters) std::visit([&](const auto& v) { params[entry.first] = v; }, entry.second);
    }
    m_logger->info(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void EventLogFile::Flush() {
    if (m_logger) m_logger->flush();
}
