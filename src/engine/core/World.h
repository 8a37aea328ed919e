#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Assert.h"

namespace engine {

namespace detail {
inline constexpr std::size_t kMaxWorldSlots = 1024;
// Process-wide numbering of the types kept in a world: metadata, not state. Numbered
// during static initialisation, before any world exists, so a look-up pays no guard;
// the numbering stops the program past World::kMaxSlots.
std::size_t NextWorldSlotIndex();
template <class T>
inline const std::size_t kWorldSlotIndex = NextWorldSlotIndex();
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
// makes one, and App makes its own when none is current. Slots may be reached from any
// thread while the world lives (what is in them keeps its own rules); making and
// destroying worlds is the main thread's.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Enough for every type the engine and the game keep; a new kind of state past it is
    // a contract to raise here.
    static constexpr std::size_t kMaxSlots = detail::kMaxWorldSlots;

    template <class T>
    T& Get() {
        const std::size_t index = detail::kWorldSlotIndex<T>;
        if (void* object = m_slots[index].object.load(std::memory_order_acquire)) [[likely]]
            return *static_cast<T*>(object);
        return *static_cast<T*>(Make(
            index, [] { return static_cast<void*>(new T()); }, [](void* p) { delete static_cast<T*>(p); }));
    }
    template <class T>
    bool Has() const {
        const std::size_t index = detail::kWorldSlotIndex<T>;
        return index < kMaxSlots && m_slots[index].object.load(std::memory_order_acquire);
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
        std::atomic<void*> object{nullptr};
        void (*destroy)(void*) = nullptr;
    };
    void* Make(std::size_t index, void* (*make)(), void (*destroy)(void*));

    // Fixed, so that a slot made on one thread never moves another's view of the rest.
    std::array<Slot, kMaxSlots> m_slots;
    std::vector<std::size_t> m_order;  // slot indices, oldest first
    std::recursive_mutex m_making;     // a constructor may make the slots it needs
    World* m_previous;
    // The one mutable static: which world the static accessors reach.
    static inline World* s_current = nullptr;
};

inline World& CurrentWorld() { return World::Current(); }

}  // namespace engine
