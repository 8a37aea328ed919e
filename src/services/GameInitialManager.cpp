/*
 * Runs the start-up of the outside services. Start reads the build settings, configures the
 * service clients and sets off the Firebase check; a short coroutine then switches on logging, the
 * GM tool, ads and AppsFlyer. Firebase answers through two hooks, held between OnEnable and
 * OnDisable: one installs the remote-configuration defaults, the other logs the values after a
 * fetch.
 */
#include "services/GameInitialManager.h"

#include <exception>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "services/AdHelper.h"
#include "services/AppsFlyerService.h"
#include "services/Development.h"
#include "services/DoOnMainThread.h"
#include "services/FirebaseManager.h"
#include "services/ServiceClients.h"
#include "services/ServiceSettings.h"
#include "services/UserPropertiesTracker.h"

using Korvalin::Utils::InitialSettingData;

namespace {

// What the service clients read from the build settings; nothing (every client off, logs
// on) when the settings were not read.
ServiceSettings ServiceSettingsOf(const std::optional<InitialSettingData>& d) {
    ServiceSettings s;
    if (!d) return s;
    s.analytics_capture_url = d->analytics_capture_url;
    s.analytics_api_key = d->analytics_api_key;
    s.attribution_url = d->attribution_url;
    s.remote_config_url = d->remote_config_url;
    s.push_server_url = d->push_server_url;
    s.push_topic = d->push_topic;
    s.appsflyer_dev_key = d->appsflyer_dev_key;
    s.canShowLog = d->enable_log_analytics;
    return s;
}

}  // namespace

void GameInitialManager::ShowLog(const std::string& log) const {
    if (IsCanShowLog()) engine::Log::Warning("GameInitialManager->" + log);
}

void GameInitialManager::ShowGM(bool isShow) {
    if (engine::GameObject* gm = gmCommand.Get()) gm->SetActive(isShow);
}

void GameInitialManager::OnEnable() {
    // Both lambdas hold a raw this, so OnDisable has to clear them before the object goes away.
    // Each hook has a single slot, and assigning replaces an earlier listener.
    FirebaseManager::onCheckFirebaseDependencyFinish() = [this](bool r) { CheckFirebaseDependencyFinish(r); };
    FirebaseManager::onRemoteConfigFetchComplete() = [this](bool r) { OnRemoteConfigFetchComplete(r); };
}

void GameInitialManager::OnDisable() {
    FirebaseManager::onCheckFirebaseDependencyFinish() = nullptr;
    FirebaseManager::onRemoteConfigFetchComplete() = nullptr;
}

void GameInitialManager::Start() {
    if (settingJson) {
        try {
            // An empty result and an exception end the same way: no settings and errorConfig set.
            // The rest of Start still runs, with the default service settings.
            initSettingData = InitialSettingData::FromJson(*settingJson);
            if (!initSettingData) errorConfig = true;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Vog GameInitialManager Exception:") + e.what());
            initSettingData.reset();
            errorConfig = true;
        }
    } else {
        errorConfig = true;
    }
    // The clients the services start need their addresses before the SDK starts.
    const ServiceSettings services = ServiceSettingsOf(initSettingData);
    ServiceClients::Get().Configure(services);
    // Must come before Init, which copies the topic for its task; a later change would not reach
    // the push client.
    FirebaseManager::Instance()->topic = services.push_topic;
    // Creates the component that drains the queue before Init posts work that reports through it;
    // without it those actions would wait unrun.
    Korvalin::Utils::DoOnMainThread::Instance()->Initial();
    FirebaseManager::Init();
    StartCoroutine(RoutineInitService());
    // Hidden until InitialService applies enable_gm_tool; with faulty settings it is not shown
    // from here at all.
    if (engine::GameObject* gm = gmCommand.Get()) gm->SetActive(false);
}

engine::Routine GameInitialManager::RoutineInitService() {
    co_await engine::WaitForSeconds(0.1f);
    if (errorConfig) {
        ShowLog(
            "Vog Cannot Initial any Service dueto Error setting Json, please drag BuildGame/BuildSetting.json to "
            "GameInitialManager->settingJson");
    } else {
        InitialService();
    }
    // Set on both branches: it means the start-up attempt is over, not that the services are
    // running.
    m_initFinished = true;
}

// Needs initSettingData to hold a value, as it is dereferenced without a test; RoutineInitService
// ensures this by checking errorConfig first. The log switch is applied before the services are
// started.
void GameInitialManager::InitialService() {
    ShowLog("GameInitialManager:InitialService");
    Development::SetActiveLog(initSettingData->enable_log_analytics);
    ShowGM(initSettingData->enable_gm_tool);
    // The developer shortcuts in play come with the console.
    Development::isDeveloperTools() = initSettingData->enable_gm_tool;
    AdHelper::Instance()->Initialize(initSettingData->ironsrc_android_key, UserPropertiesTracker::Instance());
    if (AppsFlyerService* appsFlyer = AppsFlyerService::Instance()) appsFlyer->Init();
    ShowLog("Finish Initilal all third party services");
}

void GameInitialManager::CheckFirebaseDependencyFinish(bool result) {
    if (result) SetDefaultValueForRemoteConfig();
}

void GameInitialManager::SetDefaultValueForRemoteConfig() {
    Development::Log("GameInitialManager->SetDefaultValueForRemoteConfig", LogType::Warning);
    // The value types are written out because each one selects a variant alternative: the 1 is
    // stored as a 32-bit integer and 2.0 as a double.
    FirebaseManager::SetRemoteConfigDefaults({
        {"vog_test_value", std::string("default value")},
        {"default_max_games_between_interstitial_ads", int32_t{1}},
        {"delay_in_seconds_between_interstitial_ads", 2.0},
        {"variable_not_setup_in_remote_config", std::string("not setup variable")},
    });
}

// Also called after a failed fetch, when the getters return whatever values are active, such as
// the defaults set above. The four values are only logged; nothing here passes them to the ad
// code.
void GameInitialManager::OnRemoteConfigFetchComplete(bool result) {
    Development::Log(std::string("GameInitialManager->OnRemoteConfigFetchComplete:") + (result ? "True" : "False"),
                     LogType::Warning);
    const std::string testValue = FirebaseManager::GetStringValueRemoteConfig("vog_test_value");
    const int64_t maxGames = FirebaseManager::GetLongValueRemoteConfig("default_max_games_between_interstitial_ads");
    const double delay = FirebaseManager::GetDoubleValueRemoteConfig("delay_in_seconds_between_interstitial_ads");
    const std::string notSetup = FirebaseManager::GetStringValueRemoteConfig("variable_not_setup_in_remote_config");
    std::ostringstream line;
    line << "Get Remote Config ==>" << testValue << "," << maxGames << "," << delay << "," << notSetup;
    Development::Log(line.str(), LogType::Warning);
}
