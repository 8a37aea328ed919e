#include "services/AnalyticService.h"

#include <charconv>

#include "engine/core/Log.h"

std::string AnalyticValueText(const AnalyticValue& value) {
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, std::get<double>(value));
    return std::string(buf, res.ptr);
}

void AnalyticService::LogEvent(const std::string& customEventName, const std::optional<AnalyticParameters>& eventData,
                               ANALYTIC_MODULE type) {
    if (!isEnableAnalytics) return;
    if (isShowDebugLog) {
        engine::Log::Info("==========EVENT NAME: " + customEventName + "=========");
        if (eventData) {
            const std::string stars(72, '*');
            engine::Log::Info(stars);
            for (auto& [key, value] : *eventData)
                engine::Log::Info("PARA NAME: " + key + " - PARA VALUE: " + AnalyticValueText(value));
            engine::Log::Info(stars);
        }
    }
    // The SDK legs are not wired in this build; only the engine leg receives.
    const bool toEngine = type != ANALYTIC_MODULE::FIREBASE && type != ANALYTIC_MODULE::APPSFLYER &&
                          type != ANALYTIC_MODULE::ENGINE_FACEBOOK;
    if (toEngine) EngineLogEvent(customEventName, eventData);
}

void AnalyticService::EngineLogEvent(const std::string&, const std::optional<AnalyticParameters>&) {}
