/*
 * Creates the service clients on demand from the build settings, hands them out, and takes them
 * down in a fixed order. Configure() stores the settings that the Start methods and RemoteConfig()
 * read, so a client started earlier would not see its address. m_mutex guards the client pointers,
 * the settings and the cached opt-out; the private helpers that touch these expect the caller to
 * hold it. StopClients() moves the clients out under the lock and stops them outside it.
 */
#include "services/ServiceClients.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/AppPaths.h"
#include "engine/storage/PlayerPrefs.h"

namespace {

bool IsHttpUrl(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

// Addresses are joined with "/" and a path later, as PushClient does with its topic, so "a/b//" is
// cut to "a/b" to avoid doubled slashes.
std::string WithoutTrailingSlash(std::string url) {
    while (url.ends_with("/")) url.pop_back();
    return url;
}

}  // namespace

ServiceClients& ServiceClients::Get() { return engine::CurrentWorld().Get<ServiceClients>(); }

void ServiceClients::Shutdown(double budgetSec) {
    // Asks whether an instance exists before calling Get(), so that a run without services has
    // nothing to stop.
    if (!engine::World::HasCurrent() || !engine::CurrentWorld().Has<ServiceClients>()) return;
    Get().StopClients(budgetSec);
}

void ServiceClients::StopClients(double budgetSec) {
    // Taken out and cleared before the call, so the hook runs once even though the destructor
    // calls StopClients() again after a Shutdown(). It runs first, while the clients can still
    // take what it reports.
    auto quit = std::move(onQuit);
    onQuit = nullptr;
    if (quit) quit();
    ServiceClients* c = this;
    c->m_tasks.Stop();
    std::unique_ptr<PushClient> push;
    std::unique_ptr<CaptureClient> capture;
    std::unique_ptr<AttributionClient> attribution;
    std::unique_ptr<RemoteConfigClient> remote;
    {
        // Held only for the moves: a job or handler that calls back into this object while its
        // client stops would otherwise wait on the mutex for good.
        std::lock_guard lock(c->m_mutex);
        push = std::move(c->m_push);
        capture = std::move(c->m_capture);
        attribution = std::move(c->m_attribution);
        remote = std::move(c->m_remoteConfig);
    }
    // The push stream only needs to close; the senders share the budget side by side.
    std::thread pushStop([&push] { push.reset(); });
    // Runs beside the capture client's stop so that the times overlap instead of adding up: with a
    // budget of 1 s, attribution is given 0.5 s while capture is given 1 s on this thread.
    std::thread attributionStop([&attribution, budgetSec] {
        if (attribution) attribution->Shutdown(budgetSec * 0.5);
    });
    if (capture) capture->Shutdown(budgetSec);
    attributionStop.join();
    pushStop.join();
    remote.reset();
    // Stopped before the event log is taken away, because a job may still hold the reference that
    // EventLog() returned.
    c->m_io.Stop();
    std::unique_ptr<EventLogFile> eventLog;
    {
        std::lock_guard lock(c->m_mutex);
        eventLog = std::move(c->m_eventLog);
    }
}

// Only the remote configuration client takes a new address while it exists; running capture, push
// and attribution clients keep the options they were started with.
void ServiceClients::Configure(const ServiceSettings& settings) {
    std::lock_guard lock(m_mutex);
    m_settings = settings;
    for (auto* url : {&m_settings.analytics_capture_url, &m_settings.attribution_url, &m_settings.remote_config_url,
                      &m_settings.push_server_url})
        *url = WithoutTrailingSlash(*url);
    // Defaults may have been handed over before the settings were read.
    if (m_remoteConfig) m_remoteConfig->SetUrl(RemoteConfigUrl());
}

// The caller holds m_mutex. An address that is not http(s) becomes empty, which makes fetches
// fault instead of trying it.
std::string ServiceClients::RemoteConfigUrl() const {
    return IsHttpUrl(m_settings.remote_config_url) ? m_settings.remote_config_url : std::string();
}

ServiceSettings ServiceClients::settings() const {
    std::lock_guard lock(m_mutex);
    return m_settings;
}

// Reads the preference on first use and answers from the cached value afterwards. The caller holds
// m_mutex, which is why the methods that already own the lock use this and not
// IsAnalyticsOptedOut().
bool ServiceClients::OptedOutLocked() const {
    if (!m_optOutRead) {
        m_optedOut = engine::PlayerPrefs::GetInt(kOptOutKey, 0) != 0;
        m_optOutRead = true;
    }
    return m_optedOut;
}

bool ServiceClients::IsAnalyticsOptedOut() const {
    std::lock_guard lock(m_mutex);
    return OptedOutLocked();
}

void ServiceClients::SetAnalyticsOptOut(bool optOut) {
    {
        std::lock_guard lock(m_mutex);
        m_optedOut = optOut;
        // Marks the cache as filled, so that a later first read cannot bring back the old
        // preference.
        m_optOutRead = true;
        if (m_capture) m_capture->SetEnabled(!optOut);
        if (m_attribution) m_attribution->SetEnabled(!optOut);
    }
    engine::PlayerPrefs::SetInt(kOptOutKey, optOut ? 1 : 0);
    m_io.Post([] { engine::PlayerPrefs::Save(); });
    engine::Log::Info(optOut ? "Analytics: the player opted out; nothing more is recorded or sent"
                             : "Analytics: the player opted in");
}

std::filesystem::path ServiceClients::Folder() const { return engine::AppPaths::DataDir() / "services"; }

// Created on first use. The reference holds until StopClients() destroys the log; a call after
// that creates a new one.
EventLogFile& ServiceClients::EventLog() {
    std::lock_guard lock(m_mutex);
    if (!m_eventLog) m_eventLog = std::make_unique<EventLogFile>(EventLogFile::Options{Folder() / "events.jsonl"});
    return *m_eventLog;
}

RemoteConfigClient& ServiceClients::RemoteConfig() {
    std::lock_guard lock(m_mutex);
    if (!m_remoteConfig)
        m_remoteConfig = std::make_unique<RemoteConfigClient>(RemoteConfigUrl(), Folder() / "remote_config.json");
    return *m_remoteConfig;
}

// Null until StartCapture() succeeds and again after StopClients(), so callers must check, and
// must not keep the pointer past the stop.
CaptureClient* ServiceClients::Capture() {
    std::lock_guard lock(m_mutex);
    return m_capture.get();
}

PushClient* ServiceClients::Push() {
    std::lock_guard lock(m_mutex);
    return m_push.get();
}

AttributionClient* ServiceClients::Attribution() {
    std::lock_guard lock(m_mutex);
    return m_attribution.get();
}

// Remembers by `what`, so repeated start attempts log one line for each client. The caller holds
// m_mutex, which guards the map.
void ServiceClients::LogOffOnce(const std::string& what, const std::string& setting) {
    if (m_loggedOff[what]) return;
    m_loggedOff[what] = true;
    engine::Log::Info(what + " is off: the build settings give no " + setting);
}

bool ServiceClients::StartCapture(const std::string& distinctId) {
    std::lock_guard lock(m_mutex);
    // A running client is kept as it is, and the new distinctId is ignored.
    if (m_capture) return true;
    if (!IsHttpUrl(m_settings.analytics_capture_url)) {
        LogOffOnce("Analytics capture", "http(s) analytics_capture_url");
        return false;
    }
    CaptureClient::Options o;
    o.baseUrl = m_settings.analytics_capture_url;
    o.apiKey = m_settings.analytics_api_key;
    o.distinctId = distinctId;
    o.queueDir = Folder() / "capture-queue";
    m_capture = std::make_unique<CaptureClient>(o);
    // An opted-out player still gets a client, only disabled, so that opting in later can enable
    // it without another start.
    if (OptedOutLocked()) m_capture->SetEnabled(false);
    return true;
}

bool ServiceClients::StartPush(const std::string& topic, PushClient::MessageHandler onMessage,
                               PushClient::OpenHandler onOpen) {
    std::lock_guard lock(m_mutex);
    if (m_push) return true;
    if (!IsHttpUrl(m_settings.push_server_url)) {
        LogOffOnce("Push messaging", "http(s) push_server_url");
        return false;
    }
    if (!PushClient::IsValidTopic(topic)) {
        engine::Log::Warning("Push messaging is off: the topic must be 1-64 letters, digits, '_' or '-'");
        return false;
    }
    // The worker starts inside this constructor, so a handler may run before StartPush() returns;
    // one that calls a locking method here waits until it does. The delays and the stall timeout
    // keep their defaults.
    m_push = std::make_unique<PushClient>(PushClient::Options{m_settings.push_server_url, topic}, std::move(onMessage),
                                          std::move(onOpen));
    return true;
}

bool ServiceClients::StartAttribution(const std::string& appId, const std::string& installId) {
    std::lock_guard lock(m_mutex);
    if (m_attribution) return true;
    if (!IsHttpUrl(m_settings.attribution_url)) {
        LogOffOnce("Attribution", "http(s) attribution_url");
        return false;
    }
    AttributionClient::Options o;
    o.url = m_settings.attribution_url;
    o.appId = appId;
    o.devKey = m_settings.appsflyer_dev_key;
    o.installId = installId;
    o.installSent = engine::PlayerPrefs::GetInt("attribution_install_sent", 0) != 0;
    // Records the sent install in the preferences, where the next start reads it into installSent.
    // The callback captures nothing, so it does not depend on this object's lifetime.
    m_attribution = std::make_unique<AttributionClient>(o, [] {
        engine::PlayerPrefs::SetInt("attribution_install_sent", 1);
        engine::PlayerPrefs::Save();
    });
    if (OptedOutLocked()) m_attribution->SetEnabled(false);
    return true;
}
