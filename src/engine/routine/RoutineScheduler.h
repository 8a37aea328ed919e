#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/core/World.h"

namespace engine {

class Component;
class GameObject;

// One started routine: its stack of coroutine frames (the root first, nested routines
// after it), what the innermost one waits for, and who owns it. Owned by the scheduler.
struct RoutineState {
    uint64_t id = 0;
    ObjectId owner;        // the component, or null for an ownerless routine
    ObjectId ownerObject;  // its GameObject, for deactivation
    std::vector<std::coroutine_handle<>> stack;
    RoutineWait wait;
    bool running = false;
    bool done = false;
    bool stopped = false;
    bool failed = false;

    RoutineState() = default;
    RoutineState(const RoutineState&) = delete;
    RoutineState& operator=(const RoutineState&) = delete;
    // Frames still held at exit (an ownerless routine never stopped) go with the state.
    ~RoutineState() {
        while (!stack.empty()) {
            stack.back().destroy();
            stack.pop_back();
        }
    }
};

// Runs every timed routine of the process. Static, like the rest of the frame state; App::Frame
// calls Step once per frame after Update. Routines are started through Component::StartCoroutine
// (or Start with no owner) and stopped one by one, per owner, or all at once (Reset, for tests).
class RoutineScheduler {
public:
    static RoutineHandle Start(Routine routine, Component* owner = nullptr);
    static void Stop(RoutineHandle handle);
    static void StopAll(const Component* owner);
    static void Step();
    static bool IsRunning(uint64_t id);
    static std::size_t RunningCount();
    // Stops every routine, owned or not.
    static void Reset();

private:
    friend class RoutineHandle;
    static RoutineState* Find(uint64_t id);
    static bool Ready(RoutineState& s);
    static void Resume(RoutineState& s);
    static void StopState(RoutineState& s);
    static void DestroyFrames(RoutineState& s);
    static void Compact();
    static void EnsureHooks();
    static void OnObjectDestroyed(ObjectId id);
    static void OnObjectDeactivated(GameObject* object);

    struct State {
        std::vector<std::unique_ptr<RoutineState>> states;
        uint64_t nextId = 1;
        bool hooked = false;
        bool dirty = false;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
