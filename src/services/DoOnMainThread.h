#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "services/SingletonMono.h"

namespace Korvalin::Utils {

// Runs actions handed over from other threads (SDK task continuations) on the main
// thread: any thread queues, and the component drains the queue once per frame in its
// Update, taking each action out under the lock and running it outside; an action queued
// during the drain runs in the same frame. The queue lives in the world, for the whole
// run; the component is made on first access and survives scene loads once started.
class DoOnMainThread : public SingletonMono<DoOnMainThread> {
public:
    struct TaskQueue {
        std::mutex lock;
        std::deque<std::function<void()>> actions;
    };
    static TaskQueue& tasks() { return engine::CurrentWorld().Get<TaskQueue>(); }

    // Does nothing: calling it through Instance() makes sure the component exists.
    void Initial() {}
    // Safe from any thread.
    static void QueueOnMainThread(std::function<void()> action);

    void Start() override;
    void Update() override;
};

}  // namespace Korvalin::Utils
