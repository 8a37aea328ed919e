#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "services/AttributionClient.h"
#include "services/CaptureClient.h"
#include "services/EventLogFile.h"
#include "services/PushClient.h"
#include "services/RemoteConfigClient.h"
#include "services/ServiceSettings.h"
#include "services/ServiceWorker.h"

// The run-wide home of the service clients (event log, capture, remote configuration,
// push, attribution) and of the player's analytics opt-out, kept in the engine's world.
// The scene components of the services (AnalyticService, FirebaseManager,
// AppsFlyerService, UserPropertiesTracker) come and go with their scenes; what they start
// lives here until Shutdown at exit (or the world's end), which gives the clients about a
// second for their last sends. Get() on the main thread; the methods of an instance are
// safe from any thread, so worker jobs hold the instance rather than look it up.
class ServiceClients {
public:
    ServiceClients() = default;
    ~ServiceClients() { StopClients(1.0); }
    ServiceClients(const ServiceClients&) = delete;
    ServiceClients& operator=(const ServiceClients&) = delete;

    static ServiceClients& Get();
    // Stops every client (last sends bounded by `budgetSec`) and forgets them; later use
    // starts them afresh. Safe when nothing was started.
    static void Shutdown(double budgetSec = 1.0);
    void StopClients(double budgetSec);

    // Start-up hands over the build settings before the SDK starts.
    void Configure(const ServiceSettings& settings);
    ServiceSettings settings() const;

    // The player's opt-out, kept in the preferences under kOptOutKey; honoured at once:
    // what waits to be sent is dropped and nothing more is recorded or sent.
    static constexpr const char* kOptOutKey = "analytics_opt_out";
    bool IsAnalyticsOptedOut() const;
    void SetAnalyticsOptOut(bool optOut);

    std::filesystem::path Folder() const;
    EventLogFile& EventLog();
    RemoteConfigClient& RemoteConfig();
    CaptureClient* Capture();
    PushClient* Push();
    AttributionClient* Attribution();

    // Each returns false, after logging once that the client is off, when its address is
    // not set. Worker or main thread.
    bool StartCapture(const std::string& distinctId);
    bool StartPush(const std::string& topic, PushClient::MessageHandler onMessage, PushClient::OpenHandler onOpen);
    bool StartAttribution(const std::string& appId, const std::string& installId);

    // Jobs that write files, off the main thread.
    ServiceWorker& Io() { return m_io; }
    // The SDK's asynchronous tasks (the dependency check).
    ServiceWorker& Tasks() { return m_tasks; }

    // The push hooks the messaging component subscribes while it is enabled; main thread.
    std::function<void(const PushMessage&)> onMessageReceived;
    std::function<void(const std::string&)> onTokenReceived;
    // Run first by Shutdown (the play-time tracker's quit measurement); main thread.
    std::function<void()> onQuit;

private:
    bool OptedOutLocked() const;
    std::string RemoteConfigUrl() const;
    void LogOffOnce(const std::string& what, const std::string& setting);

    mutable std::mutex m_mutex;
    ServiceSettings m_settings;
    mutable bool m_optedOut = false;
    mutable bool m_optOutRead = false;
    std::map<std::string, bool> m_loggedOff;
    std::unique_ptr<EventLogFile> m_eventLog;
    std::unique_ptr<RemoteConfigClient> m_remoteConfig;
    std::unique_ptr<CaptureClient> m_capture;
    std::unique_ptr<PushClient> m_push;
    std::unique_ptr<AttributionClient> m_attribution;
    ServiceWorker m_io{"ServiceIo"};
    ServiceWorker m_tasks{"ServiceTasks"};
};
