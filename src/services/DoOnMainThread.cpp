/*
 * Hands work from any thread to the main one through one locked queue, first in, first out.
 */
#include "services/DoOnMainThread.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace Korvalin::Utils {

void DoOnMainThread::QueueOnMainThread(std::function<void()> action) {
    // Calling an empty function would throw in Update, so it is never queued.
    if (!action) return;
    std::lock_guard guard(tasks().lock);
    tasks().actions.push_back(std::move(action));
}

void DoOnMainThread::Start() { engine::SceneManager::DontDestroyOnLoad(gameObject()); }

void DoOnMainThread::Update() {
    for (;;) {
        std::function<void()> action;
        {
            // The mutex is not recursive: an action that queues another would deadlock if it ran
            // inside this scope.
            std::lock_guard guard(tasks().lock);
            if (tasks().actions.empty()) return;
            action = std::move(tasks().actions.front());
            tasks().actions.pop_front();
        }
        // One failing action must not take the rest of the queue (or the frame) with it.
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("DoOnMainThread: a queued action failed: ") + e.what());
        }
    }
}

}  // namespace Korvalin::Utils
