#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// Values behind {index, generation} ids, as Box2D keeps its bodies: a slot is reused once
// freed, and moves to the next generation when its value dies, so an old id finds nothing
// instead of the slot's next tenant. Generation 0 never names a live value. A value may be
// retired (its ids stop resolving) before its slot is recycled, for owners that free slots
// only between passes. Not thread-safe.
template <class T>
class SlotPool {
public:
    struct Handle {
        uint32_t index = 0;
        uint32_t generation = 0;
    };

    // Takes a free slot (the newest freed first) or a new one, holding `value`.
    Handle Acquire(T value) {
        const Handle h = Acquire();
        m_entries[h.index].value = std::move(value);
        return h;
    }
    // The same, keeping what a reused slot held (storage its owner recycles); a new slot
    // holds T{}.
    Handle Acquire() {
        uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<uint32_t>(m_entries.size());
            m_entries.emplace_back();
        }
        Entry& e = m_entries[index];
        e.live = true;
        ++m_live;
        return {index, e.generation};
    }

    T* Find(uint32_t index, uint32_t generation) {
        if (index >= m_entries.size()) return nullptr;
        Entry& e = m_entries[index];
        return e.live && e.generation == generation ? &e.value : nullptr;
    }
    const T* Find(uint32_t index, uint32_t generation) const {
        return const_cast<SlotPool*>(this)->Find(index, generation);
    }

    // Ids of the value stop resolving; the slot keeps its value until recycled.
    void Retire(uint32_t index) {
        Entry& e = m_entries[index];
        if (!e.live) return;
        e.live = false;
        if (++e.generation == 0) e.generation = 1;
        --m_live;
    }
    // Puts a retired slot back for reuse.
    void Recycle(uint32_t index) { m_free.push_back(index); }
    // Retires and recycles; nothing for a stale id.
    bool Release(uint32_t index, uint32_t generation) {
        if (!Find(index, generation)) return false;
        Retire(index);
        Recycle(index);
        return true;
    }

    // Every slot, live or not, for passes over the pool.
    std::size_t SlotCount() const { return m_entries.size(); }
    T& At(uint32_t index) { return m_entries[index].value; }
    const T& At(uint32_t index) const { return m_entries[index].value; }
    bool IsLive(uint32_t index) const { return m_entries[index].live; }
    uint32_t Generation(uint32_t index) const { return m_entries[index].generation; }
    std::size_t LiveCount() const { return m_live; }
    std::size_t FreeCount() const { return m_free.size(); }

private:
    struct Entry {
        T value{};
        uint32_t generation = 1;
        bool live = false;
    };
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_free;
    std::size_t m_live = 0;
};

}  // namespace engine
