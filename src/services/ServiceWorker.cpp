/*
 * Queues jobs under m_mutex for a thread that the first Post starts. Run takes them from the front
 * and releases the lock while each one runs, so a job can itself call Post. Stop sets m_stopping
 * and joins; Drain waits on m_idle.
 */
#include "services/ServiceWorker.h"

#include <exception>

#include "engine/core/Log.h"

void ServiceWorker::Post(std::function<void()> job) {
    std::lock_guard lock(m_mutex);
    if (m_stopping || !job) return;
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    m_jobs.push_back(std::move(job));
    m_wake.notify_one();
}

void ServiceWorker::Stop() {
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_wake.notify_one();
        // Moving the thread out lets the join happen without the lock, which Run needs to finish
        // its jobs.
        thread = std::move(m_thread);
    }
    if (thread.joinable()) thread.join();
    // A later Post starts the worker again.
    std::lock_guard lock(m_mutex);
    m_stopping = false;
}

void ServiceWorker::Drain() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void ServiceWorker::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty()) break;
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // The queue is already empty while the last job runs, so Drain needs this flag to keep
        // waiting.
        m_busy = true;
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            engine::Log::Error(m_name + ": a job failed: " + e.what());
        }
        lock.lock();
        m_busy = false;
        if (m_jobs.empty()) m_idle.notify_all();
    }
    m_idle.notify_all();
}
