#include "engine/core/Object.h"

namespace engine {

ObjectId ObjectRegistry::Register(Object* object) {
    uint32_t index;
    if (!s_free.empty()) {
        index = s_free.back();
        s_free.pop_back();
    } else {
        index = static_cast<uint32_t>(s_slots.size());
        s_slots.push_back({});
    }
    s_slots[index].object = object;
    ++s_live;
    return {index, s_slots[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    if (id.index >= s_slots.size() || s_slots[id.index].generation != id.generation) return;
    Slot& s = s_slots[id.index];
    s.object = nullptr;
    // Skip generation 0 on wrap-around: it is the null id.
    if (++s.generation == 0) s.generation = 1;
    s_free.push_back(id.index);
    --s_live;
}

void ObjectRegistry::AddDestroyListener(DestroyListener listener) { s_destroyListeners.push_back(std::move(listener)); }

void ObjectRegistry::NotifyDestroyed(ObjectId id) {
    for (auto& l : s_destroyListeners) l(id);
}

}  // namespace engine
