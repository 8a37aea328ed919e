/*
 * Collects events in memory, cuts them into JSON batches and posts them from one worker thread,
 * with a directory of batch files as the fallback. Callers only touch m_pending and a few flags
 * under m_mutex; Run does the disk and network work with the lock released. A batch goes straight
 * out while nothing older is kept, otherwise it becomes a file that SendQueued posts later, oldest
 * first. Opting out clears memory, cancels the send under way and has the worker delete the files.
 * Shutdown allows one last round, and files left over are picked up by the next run.
 */
#include "services/CaptureClient.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/HttpCall.h"
#include "engine/platform/Files.h"
#include "engine/platform/AtomicFile.h"
#include "services/InstallId.h"
#include "services/ServiceTime.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Statuses that say this batch will never be taken, so keeping it would block the rest.
bool Refused(long status) { return status >= 400 && status < 500 && status != 408 && status != 429; }

}  // namespace

CaptureClient::CaptureClient(Options options)
    : m_options(std::move(options)), m_backOff(m_options.retryInitialSec, m_options.retryMaxSec) {
    // Started in the body, after the initialisers, since Run uses the options at once.
    m_thread = std::thread([this] { Run(); });
}

CaptureClient::~CaptureClient() { Shutdown(1.0); }

void CaptureClient::Push(Event e) {
    std::lock_guard lock(m_mutex);
    if (!m_enabled || m_stopping) return;
    // Marks the age of the oldest waiting event, so it is set only when the first one enters an
    // empty list.
    if (m_pending.empty()) m_firstPendingAt = Now();
    m_pending.push_back(std::move(e));
    if (m_pending.size() > m_options.maxPendingEvents) {
        // Warns only while no drop has been counted, so a long overflow does not flood the log;
        // the count itself goes on in the stats.
        if (m_stats.eventsDropped == 0)
            engine::Log::Warning("Analytics: more than " + std::to_string(m_options.maxPendingEvents) +
                                 " events are waiting to be written; the oldest are dropped");
        m_pending.pop_front();
        ++m_stats.eventsDropped;
    }
    if (m_pending.size() >= m_options.batchEvents) m_wake.notify_one();
}

void CaptureClient::Capture(std::string event, std::vector<Property> properties) {
    // The time is taken here and not when sending, so an event delivered much later still carries
    // the moment it happened.
    Push(Event{std::move(event), std::move(properties), {}, {}, ServiceTime::NowMs()});
}

void CaptureClient::SetPersonProperty(const std::string& name, const std::string& value) {
    // Travels as an ordinary event named "$set"; SerialiseEvent recognises the name and adds the
    // name and value as a nested object.
    Push(Event{"$set", {}, name, value, ServiceTime::NowMs()});
}

void CaptureClient::Flush() {
    std::lock_guard lock(m_mutex);
    m_flushAsked = true;
    m_wake.notify_one();
}

void CaptureClient::SetEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    // Repeating the current state does nothing, so a second opt-out triggers no second purge.
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (!enabled) {
        m_pending.clear();
        // Only a request: the worker owns the files and deletes them on its next round. Turning
        // analytics on again before that does not withdraw it.
        m_purge = true;
        m_cancel = true;
    }
    m_wake.notify_one();
}

void CaptureClient::Shutdown(double budgetSec) {
    {
        std::lock_guard lock(m_mutex);
        // The first call fixes the budget; a later one only waits for the thread to end.
        if (!m_stopping) {
            m_stopping = true;
            m_budgetEnd = Now() + budgetSec;
            // A send under way may be stalled for many seconds: end it so the budget is spent
            // on the last try instead.
            m_cancel = true;
        }
        m_wake.notify_one();
    }
    if (m_thread.joinable()) m_thread.join();
}

CaptureClient::Stats CaptureClient::stats() const {
    std::lock_guard lock(m_mutex);
    Stats s = m_stats;
    // Filled in the copy alone, as the length of m_pending is the real count.
    s.pendingEvents = m_pending.size();
    return s;
}

bool CaptureClient::WaitIdle(double timeoutSec) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::duration<double>(timeoutSec), [this] {
        // Kept batches that wait out a back-off delay count as idle, so true does not mean that
        // everything was delivered. False means the time ran out.
        return !m_working && m_pending.empty() && !m_flushAsked &&
               (m_stats.queuedBatches == 0 || m_nextAttemptAt > Now() || !m_enabled);
    });
}

std::string CaptureClient::SerialiseEvent(const Event& e) const {
    json properties = json::object();
    properties["distinct_id"] = m_options.distinctId;
    properties["$lib"] = "strumline";
    properties["$lib_version"] = STRUMLINE_APP_VERSION;
    // Written after the standard properties, so a caller's property of the same name replaces the
    // standard one.
    for (const auto& p : e.properties) std::visit([&](const auto& v) { properties[p.name] = v; }, p.value);
    if (e.name == "$set") properties["$set"] = json{{e.setName, e.setValue}};
    json out = {{"event", e.name},
                {"distinct_id", m_options.distinctId},
                {"timestamp", ServiceTime::Iso8601(e.timeMs)},
                {"uuid", InstallId::NewUuid()},
                {"properties", std::move(properties)}};
    // Invalid UTF-8 is replaced instead of throwing, which on the worker thread would end the
    // program.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string CaptureClient::BatchText(const std::deque<Event>& events) const {
    std::string text = "[";
    for (size_t i = 0; i < events.size(); ++i) {
        if (i) text += ',';
        text += SerialiseEvent(events[i]);
    }
    text += ']';
    return text;
}

void CaptureClient::Keep(const std::string& text, size_t events) {
    char name[64];
    // Zero padding makes the order of names the order of time: 1700000000000 ms with sequence 7
    // gives "b", "0001700000000000", "000007" and ".json". The sequence separates batches of the
    // same millisecond.
    std::snprintf(name, sizeof name, "b%016lld%06llu.json", static_cast<long long>(ServiceTime::NowMs()),
                  static_cast<unsigned long long>(m_sequence++ % 1000000));
    std::error_code ec;
    // An error is not examined here, because the write below then fails and reports it.
    fs::create_directories(m_options.queueDir, ec);
    std::string error;
    if (!engine::AtomicFile::Write(m_options.queueDir / name, text, &error)) {
        engine::Log::Warning("Analytics: cannot keep a batch of " + std::to_string(events) + " events on disk (" +
                             error + "); they are dropped");
        // Keep takes the lock itself, so it must be called without it; the mutex is not held
        // during the disk write.
        std::lock_guard lock(m_mutex);
        m_stats.eventsDropped += events;
    }
}

std::vector<fs::path> CaptureClient::QueuedFiles(uint64_t* bytes) const {
    std::vector<fs::path> files;
    uint64_t total = 0;
    std::error_code ec;
    // A missing directory sets ec and ends the loop at once, which yields an empty list.
    for (fs::directory_iterator it(m_options.queueDir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& p = it->path();
        const auto name = p.filename().string();
        if (name.size() < 2 || name[0] != 'b' || p.extension() != ".json") continue;
        // A separate error code, so one file that cannot be examined is skipped without ending the
        // walk.
        std::error_code sizeError;
        if (!it->is_regular_file(sizeError)) continue;
        const auto size = it->file_size(sizeError);
        if (sizeError) continue;
        total += size;
        files.push_back(p);
    }
    // Directory order is unspecified; sorting by name puts the oldest batch first, which both
    // sending and dropping rely on.
    std::sort(files.begin(), files.end());
    if (bytes) *bytes = total;
    return files;
}

void CaptureClient::EnforceBounds() {
    uint64_t bytes = 0;
    auto files = QueuedFiles(&bytes);
    size_t dropped = 0;
    // Drops from the oldest end until both limits hold. With 5 files and a limit of 3 batches, i =
    // 0 and 1 are dropped (5 and 4 exceed 3) and i = 2 stops the loop, provided the bytes fit too.
    for (size_t i = 0;
         i < files.size() && (files.size() - i > m_options.maxQueuedBatches || bytes > m_options.maxQueuedBytes); ++i) {
        std::error_code ec;
        const auto size = fs::file_size(files[i], ec);
        fs::remove(files[i], ec);
        bytes -= ec ? 0 : size;
        ++dropped;
        engine::Log::Warning("Analytics: the offline queue is full; dropped the oldest kept batch (" +
                             std::to_string(size) + " bytes)");
    }
    std::lock_guard lock(m_mutex);
    m_stats.batchesDropped += dropped;
    m_stats.queuedBatches = files.size() - dropped;
    m_stats.queuedBytes = bytes;
}

CaptureClient::Sent CaptureClient::Post(const std::string& batch, size_t events, double deadline) {
    engine::HttpCall call;
    call.method = "POST";
    call.url = m_options.baseUrl + "/batch/";
    // No "Expect: 100-continue" round trip before each batch.
    call.headers = {"Content-Type: application/json", "Expect:"};
    // The batch is already JSON text and is pasted in unchanged, while the key is dumped to get
    // its quotes and escapes. The sending time is fresh for each attempt; the event times inside
    // the batch stay as they were.
    call.body = "{\"api_key\":" + json(m_options.apiKey).dump() + ",\"batch\":" + batch +
                ",\"sent_at\":" + json(ServiceTime::Iso8601(ServiceTime::NowMs())).dump() + "}";
    call.maxResponseBytes = 64 << 10;
    call.session = &m_session;
    call.timeoutSec = m_options.requestTimeoutSec;
    call.stallTimeoutSec = m_options.requestTimeoutSec;
    // A positive deadline marks the last try during shutdown. It has to fit the remaining budget
    // and does not watch m_cancel, which Shutdown has just raised.
    if (deadline > 0) {
        const double left = deadline - Now();
        if (left <= 0.02) return Sent::Failed;
        call.timeoutSec = std::min<float>(call.timeoutSec, static_cast<float>(left));
        call.connectTimeoutSec = call.timeoutSec;
    } else {
        // Uses up a cancel raised between two sends: this batch fails without touching the
        // network, and the flag is clear again for the next one.
        if (m_cancel.exchange(false)) return Sent::Failed;
        call.cancel = &m_cancel;
    }
    const auto response = call.Perform();
    if (response.ok()) {
        std::lock_guard lock(m_mutex);
        ++m_stats.batchesSent;
        m_stats.eventsSent += events;
        return Sent::Taken;
    }
    if (response.outcome == engine::HttpCall::Outcome::HttpError && Refused(response.status)) {
        engine::Log::Warning("Analytics: the capture server refused a batch (HTTP " + std::to_string(response.status) +
                             "); dropped it");
        std::lock_guard lock(m_mutex);
        ++m_stats.batchesDropped;
        // Distinct from Failed, because callers keep a failed batch for another try but let go of
        // a refused one.
        return Sent::Refused;
    }
    if (response.outcome != engine::HttpCall::Outcome::Cancelled)
        engine::Log::Warning("Analytics: cannot send a batch: " + response.error);
    return Sent::Failed;
}

bool CaptureClient::SendQueued(double deadline) {
    for (const auto& file : QueuedFiles(nullptr)) {
        const engine::FileBytes read = engine::Files::Read(file, m_options.maxQueuedBytes);
        const std::string batch(read.bytes.begin(), read.bytes.end());
        std::error_code ec;
        const json parsed = json::parse(batch, nullptr, false);
        if (!parsed.is_array()) {
            engine::Log::Warning("Analytics: a kept batch is damaged; dropped " + file.filename().string());
            fs::remove(file, ec);
            continue;
        }
        // The first failure ends the round and leaves this file and the newer ones in place, so
        // order is kept. An opt-out stops the loop the same way, as the raised cancel makes Post
        // fail.
        if (Post(batch, parsed.size(), deadline) == Sent::Failed) return false;
        // Removed only after the server answered: a crash in between sends the batch twice rather
        // than losing it.
        fs::remove(file, ec);
        std::lock_guard lock(m_mutex);
        if (m_stats.queuedBatches) --m_stats.queuedBatches;
    }
    return true;
}

void CaptureClient::Run() {
    // Batches a previous run kept are counted (and bounded) before anything else.
    EnforceBounds();
    std::unique_lock lock(m_mutex);
    m_working = true;
    for (;;) {
        if (m_purge) {
            m_purge = false;
            // Callers can go on pushing events while the files are deleted.
            lock.unlock();
            for (const auto& f : QueuedFiles(nullptr)) {
                std::error_code ec;
                fs::remove(f, ec);
            }
            lock.lock();
            m_stats.queuedBatches = 0;
            m_stats.queuedBytes = 0;
            // The opt-out raised this to end a send; left set, it would fail the first send after
            // analytics is turned on again.
            m_cancel = false;
        }
        const bool stopping = m_stopping;
        double now = Now();
        const bool due = m_flushAsked || stopping || now - m_firstPendingAt >= m_options.flushIntervalSec;
        // The time in m_firstPendingAt is stale while nothing is pending, so being due counts only
        // together with a non-empty list.
        const bool cut = !m_pending.empty() && (m_pending.size() >= m_options.batchEvents || due);
        bool directFailed = false;
        if (cut) {
            std::deque<Event> all;
            all.swap(m_pending);
            if (!due) {
                // Cut on size alone, only whole batches leave; the rest waits for more events.
                const size_t keep = all.size() % m_options.batchEvents;
                m_pending.assign(std::make_move_iterator(all.end() - static_cast<std::ptrdiff_t>(keep)),
                                 std::make_move_iterator(all.end()));
                all.erase(all.end() - static_cast<std::ptrdiff_t>(keep), all.end());
                // The age of the remaining events is counted anew from this cut.
                if (!m_pending.empty()) m_firstPendingAt = now;
            }
            // While the server takes everything, batches go straight out; one that cannot
            // is kept on disk with the rest.
            bool direct = m_enabled && !stopping && m_stats.queuedBatches == 0 && m_nextAttemptAt == 0;
            lock.unlock();
            while (!all.empty()) {
                const size_t n = std::min(all.size(), m_options.batchEvents);
                std::deque<Event> batch(std::make_move_iterator(all.begin()), std::make_move_iterator(all.begin() + n));
                all.erase(all.begin(), all.begin() + n);
                const std::string text = BatchText(batch);
                // One failure sends the rest to disk untried: if the second of three batches
                // fails, the first is delivered and the other two are kept.
                if (direct && Post(text, n, 0) != Sent::Failed) continue;
                directFailed = directFailed || direct;
                direct = false;
                Keep(text, n);
            }
            // Recounts the directory, so the test for kept batches below sees the files just
            // written.
            EnforceBounds();
            lock.lock();
        }
        now = Now();
        if (m_enabled && m_stats.queuedBatches > 0 &&
            (directFailed || m_flushAsked || stopping || now >= m_nextAttemptAt)) {
            m_flushAsked = false;
            bool sent = false;
            if (!directFailed) {
                lock.unlock();
                sent = SendQueued(stopping ? m_budgetEnd : 0);
                lock.lock();
            }
            if (sent) {
                m_backOff.Reset();
                // Zero means that no back-off is running, which allows direct sends again.
                m_nextAttemptAt = 0;
            } else if (!stopping && !m_purge) {
                const double delay = m_backOff.Next();
                m_nextAttemptAt = Now() + delay;
                char text[96];
                std::snprintf(text, sizeof text, "Analytics: %zu batches kept; next try in %.1f s",
                              m_stats.queuedBatches, delay);
                engine::Log::Info(text);
            }
        }
        m_flushAsked = false;
        // Checked after the sending step, so a stop seen at the top of the round still gets its
        // last cut and last try.
        if (stopping) break;
        m_working = false;
        m_idle.notify_all();
        const bool wantsSend = m_enabled && m_stats.queuedBatches > 0;
        double wakeAt = 1e300;
        if (!m_pending.empty()) wakeAt = m_firstPendingAt + m_options.flushIntervalSec;
        if (wantsSend) wakeAt = std::min(wakeAt, m_nextAttemptAt);
        auto woken = [this] {
            return m_stopping || m_purge || m_flushAsked || m_pending.size() >= m_options.batchEvents;
        };
        if (wakeAt >= 1e300)
            m_wake.wait(lock, woken);
        else
            m_wake.wait_for(lock, std::chrono::duration<double>(std::max(0.0, wakeAt - Now())), woken);
        m_working = true;
    }
    // Set under the lock before the notification, so a caller in WaitIdle sees the final state
    // when it tests its condition again.
    m_working = false;
    m_idle.notify_all();
}
