#pragma once

#include <map>
#include <optional>
#include <string>

#include "services/ANALYTIC_MODULE.h"
#include "services/AnalyticParameters.h"
#include "services/CustomEvent.h"
#include "services/SingletonMono.h"

// The one door of every analytics event: AnalyticService::Instance()->LogEvent(name,
// parameters, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER). The module picks the receivers:
// the engine's own event log, the analytics SDK (through FirebaseManager) and the
// attribution SDK; a receiver that is not ready drops the event. A scene component made
// on first access; it does not survive scene loads by itself.
class AnalyticService : public Korvalin::Utils::SingletonMono<AnalyticService> {
public:
    bool isShowDebugLog = true;
    bool isEnableAnalytics = true;
    bool isInitAppFlyerSuccess = false;
    std::map<std::string, std::string> paraConvert;

    void LogEvent(const std::string& customEventName, const std::optional<AnalyticParameters>& eventData,
                  ANALYTIC_MODULE type);
    void OnAnalyticLogEvent(const Korvalin::Utils::CustomEvent& obj);
    bool IsInitAppFlyerSuccess() const { return isInitAppFlyerSuccess; }

    void EngineLogEvent(const std::string& name, const AnalyticParameters* eventData);
    void FirebaseLogEvent(const std::string& name, const AnalyticParameters* eventData);
    void AppsFlyerLogEvent(const std::string& name, const AnalyticParameters* eventData);
    void FacebookLogEvent(const std::string&, const AnalyticParameters*) {}
    static std::string ValidateFirebaseName(std::string name);

    // The player's analytics opt-out (the settings popup's switch), honoured at once.
    static bool IsAnalyticsOptedOut();
    static void SetAnalyticsOptOut(bool optOut);
};
