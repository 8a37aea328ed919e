#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// One worker thread that runs posted jobs in order, so that file writes and network calls
// of the service clients never run on the main thread. Owned by ServiceClients; Stop (or
// the destructor) runs what was posted, then joins; a later Post starts it again.
class ServiceWorker {
public:
    explicit ServiceWorker(std::string name) : m_name(std::move(name)) {}
    ~ServiceWorker() { Stop(); }
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    // Any thread. Ignored while stopping.
    void Post(std::function<void()> job);
    // Runs the jobs already posted, then ends the thread. Any thread but the worker's own.
    void Stop();
    // Blocks until every job posted so far has run (tests).
    void Drain();

private:
    void Run();

    std::string m_name;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};
