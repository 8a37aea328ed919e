#include "engine/core/World.h"

#include <atomic>

#include "engine/core/SceneManager.h"

namespace engine {

namespace detail {
std::size_t NextWorldSlotIndex() {
    static std::atomic<std::size_t> next{0};
    const std::size_t index = next++;
    ENGINE_ASSERT(index < kMaxWorldSlots && "more kinds of world state than World::kMaxSlots: raise it");
    return index;
}
}  // namespace detail

World::World() : m_previous(s_current) { s_current = this; }

World::~World() {
    World* const outer = s_current;
    s_current = this;
    // Scenes go first, while every subsystem their OnDestroy may reach is still whole.
    SceneManager::Shutdown();
    // Newest first; a slot a destructor makes on the way is dropped too.
    for (;;) {
        std::size_t index;
        {
            std::lock_guard lock(m_making);
            if (m_order.empty()) break;
            index = m_order.back();
            m_order.pop_back();
        }
        Slot& slot = m_slots[index];
        void* object = slot.object.exchange(nullptr, std::memory_order_acq_rel);
        slot.destroy(object);
    }
    s_current = outer == this ? m_previous : outer;
}

void* World::Make(std::size_t index, void* (*make)(), void (*destroy)(void*)) {
    std::lock_guard lock(m_making);
    Slot& slot = m_slots[index];
    // Another thread may have made it while this one waited.
    if (void* made = slot.object.load(std::memory_order_acquire)) return made;
    // A constructor may make slots of its own: claim the index only once it is built.
    void* object = make();
    slot.destroy = destroy;
    slot.object.store(object, std::memory_order_release);
    m_order.push_back(index);
    return object;
}

}  // namespace engine
