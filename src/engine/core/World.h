#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Assert.h"

namespace engine {

namespace detail {
// Process-wide numbering of the types kept in a world: metadata, not state.
std::size_t NextWorldSlotIndex();
template <class T>
std::size_t WorldSlotIndex() {
    static const std::size_t index = NextWorldSlotIndex();
    return index;
}
}  // namespace detail

// Everything that lives for a whole run: the object registry, scenes, tweens, routines,
// audio, input, prefabs, caches, and whatever the game keeps per run (singletons, session
// globals, hub handlers, pools). The engine cannot know game types, so state is kept in
// type-keyed slots: each subsystem's static accessors reach `CurrentWorld().Get<State>()`,
// which makes the slot on first use. The engine's own slots are made in the constructor
// in dependency order; destruction unloads every scene first (so OnDestroy still sees a
// whole world) and then drops the slots newest first.
//
// Making a World makes it current until it is destroyed, and the one current before it
// comes back: the entry point (main, a tool, a benchmark, the test runner for each test)
// makes one, and App makes its own when none is current. Main thread only, except that a
// slot made on the main thread may be read from others for as long as the world lives.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    template <class T>
    T& Get() {
        const std::size_t index = detail::WorldSlotIndex<T>();
        if (index < m_slots.size() && m_slots[index].object) [[likely]]
            return *static_cast<T*>(m_slots[index].object);
        return *static_cast<T*>(Make(
            index, [] { return static_cast<void*>(new T()); }, [](void* p) { delete static_cast<T*>(p); }));
    }
    template <class T>
    bool Has() const {
        const std::size_t index = detail::WorldSlotIndex<T>();
        return index < m_slots.size() && m_slots[index].object;
    }

    static bool HasCurrent() { return s_current != nullptr; }
    static World& Current() {
        ENGINE_ASSERT(s_current &&
                      "no current engine::World: make one first (main, a tool, a benchmark) or "
                      "construct engine::App, which makes its own");
        return *s_current;
    }

private:
    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    void* Make(std::size_t index, void* (*make)(), void (*destroy)(void*));

    std::vector<Slot> m_slots;
    std::vector<std::size_t> m_order;  // slot indices, oldest first
    World* m_previous;
    // The one mutable static: which world the static accessors reach.
    static inline World* s_current = nullptr;
};

inline World& CurrentWorld() { return World::Current(); }

}  // namespace engine
