#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// The attribution SDK: server-to-server postbacks over HTTP(S), an install postback once
// per installation (POST <url>/install) and one per rich event (POST <url>/event), each
// carrying the app id, the install id, the event name and values, with the dev key in the
// "authentication" header. Sent in order by a worker thread, retried with growing delays
// while the run lasts, at most `maxQueued` waiting (the oldest dropped). Owned by
// ServiceClients from the attribution start to exit.
class AttributionClient {
public:
    struct Options {
        std::string url;
        std::string appId;
        std::string devKey;
        std::string installId;
        bool installSent = false;  // a previous run delivered the install postback
        size_t maxQueued = 200;
        double retryInitialSec = 2;
        double retryMaxSec = 120;
    };
    // Runs on the worker once the install postback was taken.
    using InstallSent = std::function<void()>;

    AttributionClient(Options options, InstallSent onInstallSent);
    ~AttributionClient();
    AttributionClient(const AttributionClient&) = delete;
    AttributionClient& operator=(const AttributionClient&) = delete;

    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
    void SetEnabled(bool enabled);
    // Tries what waits for at most `budgetSec`, then ends the worker.
    void Shutdown(double budgetSec = 0.5);
    size_t sentCount() const { return m_sent; }
    bool WaitIdle(double timeoutSec);

private:
    struct Postback {
        std::string path;
        std::string body;
    };
    void Run();
    void Push(Postback p);

    Options m_options;
    InstallSent m_onInstallSent;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Postback> m_queue;
    bool m_enabled = true;
    bool m_stopping = false;
    bool m_busy = true;
    double m_budgetEnd = 0;
    std::atomic<size_t> m_sent{0};
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};
