#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "services/AnalyticParameters.h"
#include "services/CaptureClient.h"
#include "services/ServiceMessages.h"
#include "services/SingletonMono.h"
#include "engine/core/World.h"

// The analytics SDK's wrapper with its two sister modules, remote configuration and push
// messages: checks that the SDK can run, switches on the modules the scene enabled,
// fetches the remote configuration and reports to start-up, logs events for the
// dispatcher and logs incoming push messages. The SDK itself is ServiceClients' capture,
// remote-configuration and push clients. A scene component made on first access (with
// every switch off) or placed in the service scene; it does not survive scene loads by
// itself.
class ServiceClients;

class FirebaseManager : public Korvalin::Utils::SingletonMono<FirebaseManager> {
public:
    // The SDK's dependency status; the names are what the failure line prints.
    enum class DependencyStatus {
        Available = 0,
        UnavailableDisabled = 1,
        UnavailableInvalid = 2,
        UnavilableMissing = 3,
        UnavailablePermission = 4,
        UnavailableUpdaterequired = 5,
        UnavailableUpdating = 6,
        UnavailableOther = 7,
    };
    static const char* DependencyStatusName(DependencyStatus status);

    // One prepared SDK parameter: an integer, a double or a string.
    using Parameter = CaptureClient::Property;

    bool enableFirebaseCloudMessage = false;
    bool enableFirebaseRemoteConfig = false;
    bool enableFirebaseAnalytic = false;
    float remoteConfigFetchTimeExpire = 0;
    bool isFirebaseAnalyticInitSuccess = false;
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    std::string topic = "TestTopic";

    // Raised on the main thread (through DoOnMainThread).
    static std::function<void(bool)>& onCheckFirebaseDependencyFinish() {
        return Kept().onCheckFirebaseDependencyFinish;
    }
    static std::function<void(bool)>& onRemoteConfigFetchComplete() { return Kept().onRemoteConfigFetchComplete; }

    // Starts the dependency check of the instance (made if there is none).
    static void Init();
    bool IsFirebaseAnalyticInitSuccess() const { return isFirebaseAnalyticInitSuccess; }

    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, std::vector<Parameter> para);
    void LogEvent(const std::string& eventName, const AnalyticParameters* para);
    static std::string ValidateFirebaseName(std::string inputStr);
    // The parameter conversion: 64-bit integers stay integers, floating-point values
    // become doubles, anything else (a 32-bit integer too) travels as its text.
    static std::vector<Parameter> ToParameters(const AnalyticParameters& para);
    // The analytics SDK's user property.
    static void SetUserProperty(const std::string& name, const std::string& value);

    void FetchRemoteDataData(bool isTest);
    // The active remote values (fetched and activated, else the defaults).
    static int GetIntValueRemoteConfig(const std::string& name);
    static float GetFloatValueRemoteConfig(const std::string& name);
    static std::string GetStringValueRemoteConfig(const std::string& name);
    static bool GetBoolValueRemoteConfig(const std::string& name);
    // The SDK's own readings, as start-up logs them.
    static int64_t GetLongValueRemoteConfig(const std::string& name);
    static double GetDoubleValueRemoteConfig(const std::string& name);
    static void SetRemoteConfigDefaults(const std::map<std::string, AnalyticValue>& defaults);
    void DisplayAllKeys();

    void OnMessageReceived(const PushMessage& message);
    void OnTokenReceived(const std::string& token);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Tests: how many times Init ran in this world.
    static int& initCount() { return Kept().initCount; }

private:
    struct KeptState {
        std::function<void(bool)> onCheckFirebaseDependencyFinish;
        std::function<void(bool)> onRemoteConfigFetchComplete;
        int initCount = 0;
    };
    static KeptState& Kept() { return engine::CurrentWorld().Get<KeptState>(); }

    struct Switches {
        bool analytics, push, remoteConfig;
        float expiryHours;
        std::string topic;
    };
    void CheckDependencies();
    static void SwitchOnModules(ServiceClients& clients, const Switches& switches, engine::Ref<FirebaseManager> self);
    static void StartFetch(ServiceClients& clients, float expiryHours);
    static void HandleFetch(bool succeeded);
};
