#pragma once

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
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return m_id == o.m_id; }
    bool operator==(const T* p) const { return Get() == p; }
    ObjectId id() const { return m_id; }
    void Reset() { m_id = {}; }

private:
    ObjectId m_id;
};

}  // namespace engine
