#pragma once

#include <optional>
#include <string>

#include "services/ANALYTIC_MODULE.h"
#include "services/AnalyticParameters.h"
#include "services/SingletonMono.h"

// The one door of every analytics event: AnalyticService::Instance()->LogEvent(name,
// parameters, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER). This build echoes each event to the
// engine log and hands it to the engine leg; the SDK legs arrive with the analytics work.
// A scene component made on first access; it does not survive scene loads by itself.
class AnalyticService : public Korvalin::Utils::SingletonMono<AnalyticService> {
public:
    bool isShowDebugLog = true;
    bool isEnableAnalytics = true;
    bool isInitAppFlyerSuccess = false;

    void LogEvent(const std::string& customEventName, const std::optional<AnalyticParameters>& eventData,
                  ANALYTIC_MODULE type);
    bool IsInitAppFlyerSuccess() const { return isInitAppFlyerSuccess; }

    void EngineLogEvent(const std::string& name, const std::optional<AnalyticParameters>& eventData);
};
