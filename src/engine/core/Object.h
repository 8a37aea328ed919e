#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// Identifies a live engine object without owning it: the slot index in the registry and
// the generation the slot had when the object took it. A destroyed object's slot moves
// to the next generation, so old ids resolve to nothing instead of dangling.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool IsNull() const { return generation == 0; }
};

class Object;

// The table of live objects behind ObjectId and Ref<T>. One per process; the main thread
// is its only user.
class ObjectRegistry {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    static Object* Resolve(ObjectId id) {
        if (id.index >= s_slots.size()) return nullptr;
        const Slot& s = s_slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static size_t LiveCount() { return s_live; }

    // Called for every object just before its memory goes: subsystems that key work by
    // object (routines, tweens, delayed calls) drop it here.
    using DestroyListener = std::function<void(ObjectId)>;
    static void AddDestroyListener(DestroyListener listener);
    static void NotifyDestroyed(ObjectId id);

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static inline std::vector<Slot> s_slots;
    static inline std::vector<uint32_t> s_free;
    static inline size_t s_live = 0;
    static inline std::vector<DestroyListener> s_destroyListeners;
};

// Base of GameObject and Component: something with an id that references can follow.
class Object {
public:
    Object() : m_id(ObjectRegistry::Register(this)) {}
    virtual ~Object() { ObjectRegistry::Unregister(m_id); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetInstanceID() const { return m_id; }

private:
    ObjectId m_id;
};

}  // namespace engine
