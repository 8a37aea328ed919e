#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

// A handler of an event: a callable plus an identity (target, method) so that "the same
// target and the same method" can be unsubscribed later. Made from a member function
// bound to its object, from a free function, or from any callable with an explicit
// (owner, key) identity. A handler bound to an engine object (a component) does nothing
// once that object is destroyed, so a listener that forgot to unsubscribe cannot be
// called through a dangling pointer. Copied by value into event handler lists.
template <class... Args>
class Delegate {
public:
    // The empty handler: does nothing, equal only to another empty handler.
    Delegate() = default;

    template <class C, class R, class... P>
    Delegate(C* target, R (C::*method)(P...)) : m_target(target), m_method(MethodKey(method)) {
        Bind(target, method);
    }
    template <class C, class R, class... P>
    Delegate(C* target, R (C::*method)(P...) const) : m_target(target), m_method(MethodKey(method)) {
        Bind(target, method);
    }
    template <class R, class... P>
    Delegate(R (*fn)(P...)) : m_method(MethodKey(fn)) {  // NOLINT: a free function converts like a C# method group
        m_fn = [fn](Args... args) { fn(args...); };
    }
    // Any callable; `owner` and `key` name it for a later removal (e.g. this, "OnGemChanged").
    template <class F>
    Delegate(const void* owner, std::string key, F&& fn)
        : m_fn(std::forward<F>(fn)), m_target(owner), m_method("key:" + std::move(key)) {}

    void operator()(Args... args) const {
        if (m_fn) m_fn(args...);
    }
    bool operator==(const Delegate& other) const { return m_target == other.m_target && m_method == other.m_method; }
    bool IsEmpty() const { return m_target == nullptr && m_method.empty(); }

private:
    template <class M>
    static std::string MethodKey(M method) {
        std::string key = typeid(M).name();
        key.push_back(':');
        char bytes[sizeof(M)];
        std::memcpy(bytes, &method, sizeof(M));
        key.append(bytes, sizeof(M));
        return key;
    }

    template <class C, class M>
    void Bind(C* target, M method) {
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            engine::Ref<C> ref(target);
            m_fn = [ref, method](Args... args) {
                if (C* live = ref.Get()) (live->*method)(args...);
            };
        } else {
            m_fn = [target, method](Args... args) { (target->*method)(args...); };
        }
    }

    std::function<void(Args...)> m_fn;
    const void* m_target = nullptr;
    std::string m_method;
};
