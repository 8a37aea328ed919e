#pragma once

#include <cstddef>
#include <vector>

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

    static inline std::vector<Component*> s_lists[3];
    static inline bool s_holes[3] = {false, false, false};
    static inline std::vector<Component*> s_pendingStart;
    static inline int s_running = -1;
};

}  // namespace engine
