/*
 * Brings up the analytics, push and remote-configuration clients in a posted task and carries the
 * results back to the main thread. Init starts the dependency check, which goes on to
 * SwitchOnModules only when the folder can be written and the install id is valid. A fetch ends in
 * HandleFetch, queued through DoOnMainThread like the other results. The component is reached
 * through a Ref that is tested before use, because it may be gone by the time a result arrives.
 */
#include "services/FirebaseManager.h"

#include <exception>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/Development.h"
#include "services/DoOnMainThread.h"
#include "services/InstallId.h"
#include "services/ServiceClients.h"
#include "services/ServiceTime.h"

using Korvalin::Utils::DoOnMainThread;

// The default branch covers UnavailableOther and any value outside the enum, so the result is
// never null.
const char* FirebaseManager::DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavilableMissing: return "UnavilableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        default: return "UnavailableOther";
    }
}

void FirebaseManager::Init() {
    ++initCount();
    Instance()->CheckDependencies();
}

void FirebaseManager::CheckDependencies() {
    // The settings are copied here, on the caller's thread, so the task never reads fields of a
    // component that may change or be destroyed meanwhile.
    const Switches switches{enableFirebaseAnalytic, enableFirebaseCloudMessage, enableFirebaseRemoteConfig,
                            remoteConfigFetchTimeExpire, topic};
    engine::Ref<FirebaseManager> self(this);
    ServiceClients* clients = &ServiceClients::Get();
    clients->Tasks().Post([switches, self, clients] {
        // What the SDK needs to run: a private folder it can write (its queue, the kept
        // remote values) and the install id.
        auto status = DependencyStatus::Available;
        const auto folder = clients->Folder();
        std::error_code ec;
        // A failure here is not final: the probe write below decides, and ec is only consulted to
        // name the reason.
        std::filesystem::create_directories(folder, ec);
        std::string error;
        if (!engine::AtomicFile::Write(folder / "probe", std::string("ok"), &error)) {
            // If the folder was created but the probe fails, ec is clear, the comparison is false
            // and the status is UnavailablePermission.
            status = ec == std::errc::no_such_file_or_directory ? DependencyStatus::UnavilableMissing
                                                                : DependencyStatus::UnavailablePermission;
        }
        bool created = false;
        // The && keeps the install id from being asked for when the folder check has failed;
        // created then stays false and nothing is saved.
        if (status == DependencyStatus::Available && !InstallId::IsValid(InstallId::Get(&created)))
            status = DependencyStatus::UnavailableInvalid;
        if (created) engine::PlayerPrefs::Save();
        if (status != DependencyStatus::Available) {
            engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                               DependencyStatusName(status));
            // A failed check shows in the log line and this field alone; the finish hook is raised
            // by SwitchOnModules, which this path does not reach.
            DoOnMainThread::QueueOnMainThread([self, status] {
                if (auto* m = self.Get()) m->dependencyStatus = status;
            });
            return;
        }
        // Comes before SwitchOnModules because that may start a fetch, and the kept values should
        // be in place first.
        clients->RemoteConfig().LoadKept();
        SwitchOnModules(*clients, switches, self);
    });
}

// Static, and working from the copied switches, because the component may no longer exist while
// this runs. Each module is started on its own switch, and the finish hook is raised whichever of
// them were on.
void FirebaseManager::SwitchOnModules(ServiceClients& clients, const Switches& switches,
                                      engine::Ref<FirebaseManager> self) {
    engine::Log::Info("Korvalin InitializeFirebase");
    bool analyticsOn = false;
    if (switches.analytics) analyticsOn = clients.StartCapture(InstallId::Get());
    if (switches.push) {
        const bool started = clients.StartPush(
            switches.topic,
            [](const PushMessage& message) {
                // The message is captured by value because the reference is only good during the
                // callback. The hook is looked up when the action runs, so one cleared by
                // OnDisable in the meantime is not called.
                DoOnMainThread::QueueOnMainThread([message] {
                    auto& hook = ServiceClients::Get().onMessageReceived;
                    if (hook) hook(message);
                });
            },
            [] {
                DoOnMainThread::QueueOnMainThread([] {
                    auto& hook = ServiceClients::Get().onTokenReceived;
                    // The install id is what the listener gets as its token.
                    if (hook) hook(InstallId::Get());
                });
            });
        if (started) Development::Log("Firebase Messaging Initialized");
    }
    if (switches.remoteConfig) {
        const std::string url = clients.settings().remote_config_url;
        if (!url.starts_with("http://") && !url.starts_with("https://")) {
            engine::Log::Info("Remote configuration is off: the build settings give no http(s) remote_config_url");
        } else {
            StartFetch(clients, switches.expiryHours);
            Development::Log("RemoteConfig configured and ready!");
        }
    }
    DoOnMainThread::QueueOnMainThread([self, analyticsOn] {
        if (auto* m = self.Get()) {
            m->dependencyStatus = DependencyStatus::Available;
            if (analyticsOn) m->isFirebaseAnalyticInitSuccess = true;
        }
        // Outside the test on the component: the hook is kept in the world, so start-up hears of
        // the result even when the component has gone.
        if (onCheckFirebaseDependencyFinish()) onCheckFirebaseDependencyFinish()(true);
    });
}

// The argument has no effect. The expiry is the component's current one, not the copy taken at the
// dependency check.
void FirebaseManager::FetchRemoteDataData(bool) { StartFetch(ServiceClients::Get(), remoteConfigFetchTimeExpire); }

// Starts a fetch and reduces its three outcomes to one flag: cancelled and faulted both become
// false. The callback touches no component state and leaves the rest to HandleFetch on the main
// thread.
void FirebaseManager::StartFetch(ServiceClients& clients, float expiryHours) {
    Development::Log("RemoteConfig Fetching data...");
    using Task = RemoteConfigClient::TaskResult;
    clients.RemoteConfig().FetchAsync(expiryHours, [](Task result) {
        bool succeeded = false;
        if (result == Task::Cancelled)
            engine::Log::Info("RemoteConfig Fetch canceled.");
        else if (result == Task::Faulted)
            engine::Log::Info("RemoteConfig Fetch encountered an error.");
        else
            succeeded = true;
        DoOnMainThread::QueueOnMainThread([succeeded] { HandleFetch(succeeded); });
    });
}

// The flag says whether the fetch task ran to its end; Info() then says what became of the fetch.
// Listeners get false only for a cancelled or faulted task, so Pending and Failure below still end
// with true. A listener that needs to know whether new values arrived must look at the fetch
// status.
void FirebaseManager::HandleFetch(bool succeeded) {
    auto& remote = ServiceClients::Get().RemoteConfig();
    if (!succeeded) {
        if (ServiceClients::Get().settings().canShowLog) Development::Log("Firebase RemoteConfig Fetch Error");
        if (onRemoteConfigFetchComplete()) onRemoteConfigFetchComplete()(false);
        return;
    }
    Development::Log(
        "Firebase RemoteConfig Fetch completed successfully!, Developer to do with Firebase Remote "
        "Config Here");
    const auto info = remote.Info();
    using Status = RemoteConfigClient::LastFetchStatus;
    using Reason = RemoteConfigClient::FetchFailureReason;
    switch (info.lastFetchStatus) {
        case Status::Pending: Development::Log("RemoteConfig Latest Fetch call still pending."); break;
        case Status::Failure:
            if (info.lastFetchFailureReason == Reason::Throttled)
                Development::Log("RemoteConfig Fetch throttled until " + ServiceTime::Iso8601(info.throttledEndTimeMs));
            else if (info.lastFetchFailureReason == Reason::Error)
                Development::Log("RemoteConfig Fetch failed for unknown reason");
            break;
        case Status::Success:
            // Activated before the hook is raised, so that listeners already read the new values.
            remote.Activate();
            Development::Log("RemoteConfig Remote data loaded and ready (last fetch time " +
                             ServiceTime::Iso8601(info.fetchTimeMs) + ").");
            break;
    }
    if (onRemoteConfigFetchComplete()) onRemoteConfigFetchComplete()(true);
}

// Replaces spaces and hyphens and lets every other character through: "level-1 start" becomes
// "level_1_start". Different names can end up equal, as "a b" and "a-b" both give "a_b".
std::string FirebaseManager::ValidateFirebaseName(std::string inputStr) {
    for (char& c : inputStr)
        if (c == ' ' || c == '-') c = '_';
    return inputStr;
}

// Keys are normalised, values are not. get_if matches the exact alternative, which is why a 32-bit
// integer misses the first branch and falls through to text. Widening a float keeps its rounding:
// 0.1f arrives as about 0.100000001, while 0.5f stays exact.
std::vector<FirebaseManager::Parameter> FirebaseManager::ToParameters(const AnalyticParameters& para) {
    std::vector<Parameter> out;
    out.reserve(para.size());
    for (const auto& [key, value] : para) {
        Parameter p{ValidateFirebaseName(key), std::string()};
        if (auto* i = std::get_if<int64_t>(&value))
            p.value = *i;
        else if (auto* d = std::get_if<double>(&value))
            p.value = *d;
        else if (auto* f = std::get_if<float>(&value))
            p.value = static_cast<double>(*f);
        else
            p.value = AnalyticValueText(value);
        out.push_back(std::move(p));
    }
    return out;
}

// The vector type is spelled out on purpose: a bare {} would select the pointer overload as a null
// pointer, and that overload calls back here, without end.
void FirebaseManager::LogEvent(const std::string& eventName) { LogEvent(eventName, std::vector<Parameter>{}); }

// The other two overloads end here. The event is dropped silently when there is no capture client,
// and a standard exception is logged instead of reaching the game code that reported the event.
void FirebaseManager::LogEvent(const std::string& eventName, std::vector<Parameter> para) {
    try {
        if (auto* capture = ServiceClients::Get().Capture()) capture->Capture(eventName, std::move(para));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Firebase LogEvent Exception:") + e.what());
    }
}

// The only overload that normalises the event name; callers of the other two must pass one that is
// ready to send. Null and empty parameters are treated alike.
void FirebaseManager::LogEvent(const std::string& eventName, const AnalyticParameters* para) {
    const std::string name = ValidateFirebaseName(eventName);
    if (!para || para->empty()) {
        LogEvent(name);
        return;
    }
    LogEvent(name, ToParameters(*para));
}

void FirebaseManager::SetUserProperty(const std::string& name, const std::string& value) {
    // Unlike in LogEvent, the name goes out unchanged and an exception reaches the caller.
    if (auto* capture = ServiceClients::Get().Capture()) capture->SetPersonProperty(name, value);
}

int FirebaseManager::GetIntValueRemoteConfig(const std::string& name) {
    // Keeps the low 32 bits only: 4294967297 would come back as 1. Read larger values through the
    // long getter.
    return static_cast<int>(GetLongValueRemoteConfig(name));
}

float FirebaseManager::GetFloatValueRemoteConfig(const std::string& name) {
    // Precision drops to about seven digits: 16777217 comes back as 16777216.
    return static_cast<float>(GetDoubleValueRemoteConfig(name));
}

std::string FirebaseManager::GetStringValueRemoteConfig(const std::string& name) {
    return ServiceClients::Get().RemoteConfig().GetValue(name).StringValue();
}

bool FirebaseManager::GetBoolValueRemoteConfig(const std::string& name) {
    return ServiceClients::Get().RemoteConfig().GetValue(name).BooleanValue();
}

int64_t FirebaseManager::GetLongValueRemoteConfig(const std::string& name) {
    return ServiceClients::Get().RemoteConfig().GetValue(name).LongValue();
}

double FirebaseManager::GetDoubleValueRemoteConfig(const std::string& name) {
    return ServiceClients::Get().RemoteConfig().GetValue(name).DoubleValue();
}

void FirebaseManager::SetRemoteConfigDefaults(const std::map<std::string, AnalyticValue>& defaults) {
    ServiceClients::Get().RemoteConfig().SetDefaults(defaults);
}

void FirebaseManager::DisplayAllKeys() {
    Development::Log("RemoteConfig Current Keys:");
    for (const auto& key : ServiceClients::Get().RemoteConfig().Keys()) Development::Log("Firebase Remotes Key:" + key);
}

void FirebaseManager::OnMessageReceived(const PushMessage& message) {
    if (message.hasNotification()) {
        engine::Log::Info("title: " + message.title);
        engine::Log::Info("body: " + message.body);
    }
    if (!message.topic.empty()) engine::Log::Info("from: /topics/" + message.topic);
    if (!message.link.empty()) engine::Log::Info("link: " + message.link);
    if (!message.data.empty()) {
        engine::Log::Info("data:");
        for (const auto& [key, value] : message.data) engine::Log::Info("  " + key + ": " + value);
    }
}

void FirebaseManager::OnTokenReceived(const std::string&) {
    engine::Log::Info("Firebase Received Registration Token: ");
}

void FirebaseManager::OnEnable() {
    // Tokens are asked for when the stream opens, at start.
    engine::Ref<FirebaseManager> self(this);
    auto& clients = ServiceClients::Get();
    // The hooks live in ServiceClients, not in the component, so they hold a Ref: a call after the
    // component has gone does nothing.
    clients.onMessageReceived = [self](const PushMessage& m) {
        if (auto* f = self.Get()) f->OnMessageReceived(m);
    };
    clients.onTokenReceived = [self](const std::string& token) {
        if (auto* f = self.Get()) f->OnTokenReceived(token);
    };
}

void FirebaseManager::OnDisable() {
    auto& clients = ServiceClients::Get();
    clients.onMessageReceived = nullptr;
    clients.onTokenReceived = nullptr;
}

void FirebaseManager::OnDestroy() {
    // Clearing the hooks a second time, after an earlier OnDisable, changes nothing.
    if (enableFirebaseCloudMessage) OnDisable();
}
