/*
 * Measures how much of this process's audio is queued in PulseAudio, and hands each figure to a
 * callback with the times just before and after the request. Two threads share the work:
 * libpulse's main loop runs the static callbacks, while a worker in Run asks, waits and reports.
 * The match count and queue length pass between them under the main loop's lock. The worker must
 * be joined before the loop is stopped and freed, which sets the order in the destructor.
 */
#include "engine/platform/pulse/PulseQueueProbe.h"

#include <dlfcn.h>
#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/SteadyClock.h"

namespace engine {

namespace {

// One list makes both the pointers in PulseApi and their dlsym lookups, so a function named here
// gets both. If one symbol is not found, LoadPulse returns null and the probe does not start.
#define STRUMLINE_PULSE_FUNCTIONS(X)       \
    X(pa_threaded_mainloop_new)            \
    X(pa_threaded_mainloop_free)           \
    X(pa_threaded_mainloop_start)          \
    X(pa_threaded_mainloop_stop)           \
    X(pa_threaded_mainloop_lock)           \
    X(pa_threaded_mainloop_unlock)         \
    X(pa_threaded_mainloop_wait)           \
    X(pa_threaded_mainloop_signal)         \
    X(pa_threaded_mainloop_get_api)        \
    X(pa_context_new)                      \
    X(pa_context_unref)                    \
    X(pa_context_connect)                  \
    X(pa_context_disconnect)               \
    X(pa_context_get_state)                \
    X(pa_context_set_state_callback)       \
    X(pa_context_get_sink_input_info_list) \
    X(pa_operation_get_state)              \
    X(pa_operation_cancel)                 \
    X(pa_operation_unref)                  \
    X(pa_proplist_gets)

struct PulseApi {
// A member named after its function; the name cannot be parenthesised.
#define STRUMLINE_PULSE_POINTER(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
    STRUMLINE_PULSE_FUNCTIONS(STRUMLINE_PULSE_POINTER)
#undef STRUMLINE_PULSE_POINTER
};

// The library belongs to the process: opened once, never closed. Null when missing.
const PulseApi* LoadPulse() {
    static PulseApi api;
    // A static initialiser runs once, even with several threads calling, so a failed load is
    // remembered and not tried again.
    static bool loaded = [] {
        void* handle = dlopen("libpulse.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!handle) return false;
        bool complete = true;
#define STRUMLINE_PULSE_FIND(name)                                         \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name)); \
    complete = complete && api.name != nullptr;
        STRUMLINE_PULSE_FUNCTIONS(STRUMLINE_PULSE_FIND)
#undef STRUMLINE_PULSE_FIND
        return complete;
    }();
    return loaded ? &api : nullptr;
}

// The pause after a report, so the real interval is this plus the time the request took.
constexpr auto kPeriod = std::chrono::milliseconds(100);

}  // namespace

struct PulseQueueProbe::State {
    const PulseApi* pa = nullptr;
    AudioDevice::QueueReport report;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    // Kept as text because the server stores the process id as a string property.
    std::string pid = std::to_string(::getpid());
    std::thread worker;
    std::atomic<bool> stop{false};
    std::mutex sleepMutex;
    std::condition_variable sleep;
    // Filled by the listing, under the main loop's lock.
    int matches = 0;
    double queuedSec = 0;

    // Runs on the main loop's thread with its lock held; the signal wakes WaitReady or Ask to look
    // at the state again.
    static void OnState(pa_context* /*context*/, void* self) {
        auto* s = static_cast<State*>(self);
        s->pa->pa_threaded_mainloop_signal(s->loop, 0);
    }

    static void OnSinkInput(pa_context* /*context*/, const pa_sink_input_info* info, int eol, void* self) {
        auto* s = static_cast<State*>(self);
        // The closing call of a listing brings no stream, so it must be handled before info is
        // read.
        if (eol) {
            s->pa->pa_threaded_mainloop_signal(s->loop, 0);
            return;
        }
        const char* owner = s->pa->pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
        // A corked stream is not draining: its queue says nothing about the clock.
        if (!owner || s->pid != owner || info->corked) return;
        ++s->matches;
        // Microseconds in the stream's buffer plus those in the sink: 40000 and 10000 give 0.05
        // seconds. A second match overwrites the first, so the value is used only when matches is
        // 1.
        s->queuedSec = static_cast<double>(info->buffer_usec + info->sink_usec) / 1e6;
    }

    // Under the main loop's lock.
    bool WaitReady() {
        // The wait releases the lock while it sleeps and can wake for other reasons, so the state
        // and stop are tested afresh on each pass.
        for (;;) {
            const pa_context_state_t state = pa->pa_context_get_state(context);
            if (state == PA_CONTEXT_READY) return true;
            if (!PA_CONTEXT_IS_GOOD(state) || stop) return false;
            pa->pa_threaded_mainloop_wait(loop);
        }
    }

    // Under the main loop's lock: false when the connection is gone.
    bool Ask() {
        matches = 0;
        pa_operation* op = pa->pa_context_get_sink_input_info_list(context, &State::OnSinkInput, this);
        if (!op) return false;
        while (pa->pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
            if (stop) {
                // A cancelled operation does not count as done, so Ask returns false and Run ends.
                pa->pa_operation_cancel(op);
                break;
            }
            pa->pa_threaded_mainloop_wait(loop);
        }
        const bool done = pa->pa_operation_get_state(op) == PA_OPERATION_DONE;
        pa->pa_operation_unref(op);
        return done;
    }

    void Run() {
        pa->pa_threaded_mainloop_lock(loop);
        const bool ready = WaitReady();
        pa->pa_threaded_mainloop_unlock(loop);
        if (!ready) return;
        while (!stop) {
            const double requestSec = SteadySeconds();
            pa->pa_threaded_mainloop_lock(loop);
            const bool asked = Ask();
            // Copied under the lock so that report can run without it; a slow receiver then does
            // not hold up the main loop.
            const int found = matches;
            const double queued = queuedSec;
            pa->pa_threaded_mainloop_unlock(loop);
            const double replySec = SteadySeconds();
            if (!asked) return;
            // With no playing stream there is nothing to measure, and with two or more it is
            // unclear whose queue counts.
            if (found == 1) report(requestSec, replySec, queued);
            std::unique_lock lock(sleepMutex);
            // Sleeps on a condition variable, so that the destructor can cut the pause short.
            sleep.wait_for(lock, kPeriod, [this] { return stop.load(); });
        }
    }
};

std::unique_ptr<PulseQueueProbe> PulseQueueProbe::Start(AudioDevice::QueueReport report) {
    const PulseApi* pa = LoadPulse();
    if (!pa || !report) return nullptr;
    auto s = std::make_unique<State>();
    s->pa = pa;
    s->report = std::move(report);
    s->loop = pa->pa_threaded_mainloop_new();
    if (!s->loop) return nullptr;
    s->context = pa->pa_context_new(pa->pa_threaded_mainloop_get_api(s->loop), "Strumline output clock");
    if (!s->context) {
        pa->pa_threaded_mainloop_free(s->loop);
        return nullptr;
    }
    // Set before connecting, so that no state change is missed. The pointer stays valid when s is
    // moved later, because the State itself does not move.
    pa->pa_context_set_state_callback(s->context, &State::OnState, s.get());
    // The server SDL reached (PULSE_SERVER, the session's default); never spawn one.
    if (pa->pa_context_connect(s->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa->pa_threaded_mainloop_start(s->loop) < 0) {
        // The worker does not exist yet, so the context and loop can be released here directly.
        pa->pa_context_unref(s->context);
        pa->pa_threaded_mainloop_free(s->loop);
        return nullptr;
    }
    State* raw = s.get();
    s->worker = std::thread([raw] { raw->Run(); });
    return std::unique_ptr<PulseQueueProbe>(new PulseQueueProbe(std::move(s)));
}

PulseQueueProbe::PulseQueueProbe(std::unique_ptr<State> state) : m_state(std::move(state)) {}

PulseQueueProbe::~PulseQueueProbe() {
    State& s = *m_state;
    // Set before the signal: a worker holding the main loop's lock either sees stop before it
    // waits, or is already waiting and gets woken.
    s.stop = true;
    s.pa->pa_threaded_mainloop_lock(s.loop);
    s.pa->pa_threaded_mainloop_signal(s.loop, 0);
    s.pa->pa_threaded_mainloop_unlock(s.loop);
    { std::lock_guard lock(s.sleepMutex); }
    // Taking the mutex just before closes the gap in which the worker has tested stop but is not
    // yet asleep; without that, this wake-up could be lost and the join would last up to a full
    // period.
    s.sleep.notify_all();
    if (s.worker.joinable()) s.worker.join();
    // Must be called without the main loop's lock. Once the loop's thread has ended, no callback
    // can touch the State, and the context can go without locking.
    s.pa->pa_threaded_mainloop_stop(s.loop);
    s.pa->pa_context_disconnect(s.context);
    s.pa->pa_context_unref(s.context);
    s.pa->pa_threaded_mainloop_free(s.loop);
}

}  // namespace engine
