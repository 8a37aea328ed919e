/*
 * Registers live objects in the world's slot table and passes word of their destruction to
 * listeners.
 */
#include "engine/core/Object.h"

namespace engine {

ObjectId ObjectRegistry::Register(Object* object) {
    const auto handle = S().slots.Acquire(object);
    return {handle.index, handle.generation};
}

void ObjectRegistry::Unregister(ObjectId id) { S().slots.Release(id.index, id.generation); }

void ObjectRegistry::AddDestroyListener(DestroyListener listener) {
    S().destroyListeners.push_back(std::move(listener));
}

void ObjectRegistry::NotifyDestroyed(ObjectId id) {
    // A listener must not add another one here, as growing the vector would invalidate this loop.
    for (auto& l : S().destroyListeners) l(id);
}

}  // namespace engine
