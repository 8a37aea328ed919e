#pragma once

#include "engine/core/Assert.h"
#include "engine/core/Object.h"

namespace engine {

// A non-owning reference to a GameObject or Component that reads as empty once its target
// is destroyed. Resolve it where you use it; never keep the raw pointer across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: lets `ref = nullptr` clear it
    Ref(T* target) : m_id(target ? static_cast<const Object*>(target)->GetInstanceID() : ObjectId{}) {}  // NOLINT

    T* Get() const { return static_cast<T*>(ObjectRegistry::Resolve(m_id)); }
    // For a target known to be alive; where it may be gone, test Get() for null first.
    T* operator->() const {
        T* target = Get();
        ENGINE_ASSERT(target && "Ref<T>-> on a destroyed or empty target: use Get() and skip the step when it is null");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return m_id == o.m_id; }
    bool operator==(const T* p) const { return Get() == p; }
    ObjectId id() const { return m_id; }
    void Reset() { m_id = {}; }

private:
    ObjectId m_id;
};

}  // namespace engine
