/*
 * Fans one analytics event out to as many as three receivers. LogEvent applies the global switch,
 * writes the debug lines, lets LegsOf turn the module into a choice of receivers and calls the
 * matching leg methods in turn. Each leg tests its own condition and drops the event when that
 * fails. Nothing is queued here, so an event raised before a receiver is ready is lost to that
 * receiver only.
 */
#include "services/AnalyticService.h"

#include <exception>

#include "engine/core/Log.h"
#include "services/AppsFlyerService.h"
#include "services/FirebaseManager.h"
#include "services/ServiceClients.h"

namespace {

struct Legs {
    bool engine, sdk, attribution;
};

Legs LegsOf(ANALYTIC_MODULE type) {
    switch (type) {
        case ANALYTIC_MODULE::ENGINE: return {true, false, false};
        case ANALYTIC_MODULE::FIREBASE: return {false, true, false};
        case ANALYTIC_MODULE::APPSFLYER: return {false, false, true};
        case ANALYTIC_MODULE::ENGINE_FIREBASE:
        case ANALYTIC_MODULE::ENGINE_FACEBOOK_FIREBASE:
        case ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER: return {true, true, false};
        case ANALYTIC_MODULE::ENGINE_APPFLYER:
        case ANALYTIC_MODULE::ENGINE_APPFLYER_FACEBOOK: return {true, false, true};
        // Names only the social SDK besides the engine, which receives nothing in any form.
        case ANALYTIC_MODULE::ENGINE_FACEBOOK: return {false, false, false};
        // A module without a case of its own reaches all three receivers, so a new enumerator that
        // should reach fewer needs its own case.
        default: return {true, true, true};
    }
}

}  // namespace

void AnalyticService::LogEvent(const std::string& customEventName, const std::optional<AnalyticParameters>& eventData,
                               ANALYTIC_MODULE type) {
    // Tested before the debug lines, so a disabled service logs nothing either.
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
    // Borrowed from the caller's optional and valid only during this call. Null means the event
    // came without parameters, which the legs can tell apart from an empty map.
    const AnalyticParameters* params = eventData ? &*eventData : nullptr;
    const Legs legs = LegsOf(type);
    if (legs.engine) EngineLogEvent(customEventName, params);
    if (legs.sdk) FirebaseLogEvent(customEventName, params);
    if (legs.attribution) AppsFlyerLogEvent(customEventName, params);
}

// Fixes the module for custom events: LegsOf yields {true, true, false}, so they reach the engine
// log and the analytics SDK but not attribution.
void AnalyticService::OnAnalyticLogEvent(const Korvalin::Utils::CustomEvent& obj) {
    LogEvent(obj.eventName, obj.eventParams, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
}

void AnalyticService::EngineLogEvent(const std::string& name, const AnalyticParameters* eventData) {
    auto& clients = ServiceClients::Get();
    if (clients.IsAnalyticsOptedOut()) return;
    clients.EventLog().Record(name, eventData);
}

void AnalyticService::FirebaseLogEvent(const std::string& name, const AnalyticParameters* eventData) {
    auto* firebase = FirebaseManager::Instance();
    if (!firebase->IsFirebaseAnalyticInitSuccess()) return;
    // The name is passed through the validator for this leg only; the other two receive it as the
    // caller wrote it.
    firebase->LogEvent(ValidateFirebaseName(name), eventData);
}

void AnalyticService::AppsFlyerLogEvent(const std::string& name, const AnalyticParameters* eventData) {
    if (!isInitAppFlyerSuccess) return;
    if (eventData) {
        // The map is a member reused between events; without the clear, keys of the previous event
        // would be sent along with this one.
        paraConvert.clear();
        for (const auto& [key, value] : *eventData) paraConvert[key] = AnalyticValueText(value);
        AppsFlyerService::TrackRichEvent(name, paraConvert);
        return;
    }
    try {
        AppsFlyerService::TrackRichEvent(name, {{"test", "test"}});
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("AF TrackRichEvent messageError: ") + e.what());
    }
}

std::string AnalyticService::ValidateFirebaseName(std::string name) {
    return FirebaseManager::ValidateFirebaseName(std::move(name));
}

bool AnalyticService::IsAnalyticsOptedOut() { return ServiceClients::Get().IsAnalyticsOptedOut(); }

void AnalyticService::SetAnalyticsOptOut(bool optOut) { ServiceClients::Get().SetAnalyticsOptOut(optOut); }
