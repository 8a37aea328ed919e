/*
 * Delivers postbacks from one worker thread that takes them off the front of a queue. Callers only
 * build the JSON and push it under m_mutex; Run copies the front entry, releases the lock for the
 * HTTP call and removes the entry once the server took or refused it. Other failures leave it in
 * place and start a back-off delay. SetEnabled and Shutdown reach into a call under way through
 * m_cancel.
 */
#include "services/AttributionClient.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/HttpCall.h"
#include "services/BackOff.h"
#include "services/ServiceTime.h"

using nlohmann::json;

namespace {
// The steady clock keeps delays and the shutdown budget right when the system time is changed.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

AttributionClient::AttributionClient(Options options, InstallSent onInstallSent)
    : m_options(std::move(options)), m_onInstallSent(std::move(onInstallSent)) {
    // Queued before the thread exists, so no lock is needed and the install postback stands ahead
    // of any event.
    if (!m_options.installSent)
        m_queue.push_back({"/install", json{{"app_id", m_options.appId},
                                            {"install_id", m_options.installId},
                                            {"install_time", ServiceTime::Iso8601(ServiceTime::NowMs())}}
                                           .dump()});
    // Started last, because Run reads the options and the queue at once.
    m_thread = std::thread([this] { Run(); });
}

AttributionClient::~AttributionClient() { Shutdown(0.5); }

void AttributionClient::Push(Postback p) {
    std::lock_guard lock(m_mutex);
    if (!m_enabled || m_stopping) return;
    m_queue.push_back(std::move(p));
    if (m_queue.size() > m_options.maxQueued) m_queue.pop_front();
    m_wake.notify_one();
}

void AttributionClient::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    // The replace handler swaps invalid UTF-8 for a replacement character; the default one would
    // throw out of the caller's event call.
    Push({"/event", json{{"app_id", m_options.appId},
                         {"install_id", m_options.installId},
                         {"event_name", name},
                         {"event_values", values},
                         {"event_time", ServiceTime::Iso8601(ServiceTime::NowMs())}}
                        .dump(-1, ' ', false, json::error_handler_t::replace)});
}

void AttributionClient::SetEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_enabled = enabled;
    if (!enabled) {
        m_queue.clear();
        // Ends a call under way too, so an opt-out does not wait for the postback being sent.
        m_cancel = true;
    }
    m_wake.notify_one();
}

void AttributionClient::Shutdown(double budgetSec) {
    {
        std::lock_guard lock(m_mutex);
        // Only the first call sets the budget; a later one, such as the destructor's, finds the
        // flag set and merely joins.
        if (!m_stopping) {
            m_stopping = true;
            m_budgetEnd = Now() + budgetSec;
            m_cancel = true;
        }
        m_wake.notify_one();
    }
    if (m_thread.joinable()) m_thread.join();
}

// False means the time ran out. A postback waiting for its retry keeps the queue non-empty, so it
// does not count as idle.
bool AttributionClient::WaitIdle(double timeoutSec) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::duration<double>(timeoutSec),
                           [this] { return !m_busy && m_queue.empty(); });
}

void AttributionClient::Run() {
    BackOff backOff(m_options.retryInitialSec, m_options.retryMaxSec);
    std::unique_lock lock(m_mutex);
    double retryAt = 0;
    for (;;) {
        if (!m_enabled) m_queue.clear();
        // A stop overrides the retry delay, so the waiting postbacks get a last try within the
        // budget. With the default options the first failure delays 1 to 2 s, the next 2 to 4 s,
        // up to 60 to 120 s.
        if (m_queue.empty() || (!m_stopping && Now() < retryAt)) {
            if (m_stopping) break;
            m_busy = false;
            m_idle.notify_all();
            // With an empty queue a new postback wakes the worker; during a retry delay only a
            // stop does, so fresh events cannot cut the back-off short.
            if (m_queue.empty())
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            else
                m_wake.wait_for(lock, std::chrono::duration<double>(retryAt - Now()), [this] { return m_stopping; });
            m_busy = true;
            continue;
        }
        // A copy, because the queue may change while the lock is released.
        const Postback p = m_queue.front();
        const bool stopping = m_stopping;
        const double left = m_budgetEnd - Now();
        if (stopping && left <= 0.02) break;
        // Clears a cancel left from an earlier opt-out, which would otherwise end this call as
        // well. It happens under the lock, so a cancel raised later still counts.
        if (!stopping) m_cancel = false;
        lock.unlock();
        engine::HttpCall call;
        call.method = "POST";
        call.url = m_options.url + p.path;
        // The header list is never logged; HttpCall's errors do not carry it.
        call.headers = {"Content-Type: application/json", "authentication: " + m_options.devKey};
        call.body = p.body;
        call.maxResponseBytes = 16 << 10;
        call.timeoutSec = stopping ? static_cast<float>(left) : 15.f;
        call.connectTimeoutSec = std::min(call.connectTimeoutSec, call.timeoutSec);
        // Shutdown leaves m_cancel set, so the last tries must not watch it; their time limit is
        // what remains of the budget.
        call.cancel = stopping ? nullptr : &m_cancel;
        const auto response = call.Perform();
        lock.lock();
        // A 4xx status will not change on a repeat, except 408 (timeout) and 429 (too many
        // requests). So 400 drops the postback, while 429 and 503 keep it for a retry.
        const bool refused = response.outcome == engine::HttpCall::Outcome::HttpError && response.status >= 400 &&
                             response.status < 500 && response.status != 408 && response.status != 429;
        if (response.ok() || refused) {
            // During the call an opt-out may have cleared the queue or an overflow dropped its
            // front, so the entry is removed only if it is still the one sent.
            if (!m_queue.empty() && m_queue.front().body == p.body) m_queue.pop_front();
            if (response.ok()) {
                ++m_sent;
                // Runs with m_mutex held: the callback must not call methods of this client that
                // take the lock.
                if (p.path == "/install" && m_onInstallSent) m_onInstallSent();
            } else {
                engine::Log::Warning("Attribution: the server refused a postback (HTTP " +
                                     std::to_string(response.status) + "); dropped it");
            }
            backOff.Reset();
            // A cancelled call is no sign of trouble at the server, so outside a stop it adds no
            // delay and the loop simply looks at the state again.
            retryAt = 0;
        } else if (response.outcome != engine::HttpCall::Outcome::Cancelled || stopping) {
            if (stopping) break;
            retryAt = Now() + backOff.Next();
            engine::Log::Info("Attribution: cannot send a postback (" + response.error + "); will retry");
        }
    }
    m_busy = false;
    m_idle.notify_all();
}
