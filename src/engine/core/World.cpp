#include "engine/core/World.h"

#include <atomic>

#include "engine/core/SceneManager.h"

namespace engine {

namespace detail {
std::size_t NextWorldSlotIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace detail

World::World() : m_previous(s_current) { s_current = this; }

World::~World() {
    World* const outer = s_current;
    s_current = this;
    // Scenes go first, while every subsystem their OnDestroy may reach is still whole.
    SceneManager::Shutdown();
    // Newest first; a slot a destructor makes on the way is dropped too.
    while (!m_order.empty()) {
        const std::size_t index = m_order.back();
        m_order.pop_back();
        Slot slot = m_slots[index];
        m_slots[index] = {};
        slot.destroy(slot.object);
    }
    s_current = outer == this ? m_previous : outer;
}

void* World::Make(std::size_t index, void* (*make)(), void (*destroy)(void*)) {
    if (index >= m_slots.size()) m_slots.resize(index + 1);
    // A constructor may make slots of its own: claim the index only once it is built.
    void* object = make();
    m_slots[index] = {object, destroy};
    m_order.push_back(index);
    return object;
}

}  // namespace engine
