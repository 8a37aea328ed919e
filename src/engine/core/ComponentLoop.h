#pragma once

#include <cstddef>
#include <vector>
#include "engine/core/World.h"

namespace engine {

class Component;

// The per-frame call lists: every live, started component that overrides Update,
// LateUpdate or FixedUpdate, in the order it joined. Removal leaves a hole that is
// compacted after the pass, so components may enable, disable, create and destroy
// others from inside a callback. Components joined during a pass are first called in
// the next one.
class ComponentLoop {
public:
    static void RunStarts();
    static void RunUpdate();
    static void RunLateUpdate();
    static void RunFixedUpdate();
    static std::size_t UpdateCount();

private:
    friend class Component;
    static void QueueStart(Component* c);
    static void Join(Component* c);
    static void Leave(Component* c);
    static void RunList(int list);
    static void Compact(int list);

    struct State {
        std::vector<Component*> lists[3];
        bool holes[3] = {false, false, false};
        std::vector<Component*> pendingStart;
        int running = -1;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
