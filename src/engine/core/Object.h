#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/SlotPool.h"
#include "engine/core/World.h"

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

// The table of live objects behind ObjectId and Ref<T>. One per world; the main thread is
// its only user.
class ObjectRegistry {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    static Object* Resolve(ObjectId id) {
        Object* const* object = S().slots.Find(id.index, id.generation);
        return object ? *object : nullptr;
    }
    static size_t LiveCount() { return S().slots.LiveCount(); }

    // Called for every object just before its memory goes: subsystems that key work by
    // object (routines, tweens, delayed calls) drop it here.
    using DestroyListener = std::function<void(ObjectId)>;
    static void AddDestroyListener(DestroyListener listener);
    static void NotifyDestroyed(ObjectId id);

private:
    struct State {
        SlotPool<Object*> slots;
        std::vector<DestroyListener> destroyListeners;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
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
