#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "common/Delegate.h"

// A multicast event: an ordered list of handlers that starts with one empty handler, so
// raising is always safe. Subscribing and unsubscribing build a new list and swap it in
// with a compare-and-swap that retries until nobody changed the list in between; a raise
// calls the snapshot it read, so changes made during a raise apply from the next one.
// Constant-initialised (usable from any static initialiser); lives as long as its owner,
// usually for the whole run as a static of an event hub.
template <class... Args>
class MulticastEvent {
public:
    using Handler = Delegate<Args...>;

    constexpr MulticastEvent() = default;
    MulticastEvent(const MulticastEvent&) = delete;
    MulticastEvent& operator=(const MulticastEvent&) = delete;

    void Add(Handler handler) {
        std::shared_ptr<const List> current = m_handlers.load();
        for (;;) {
            auto next = std::make_shared<List>(current ? *current : Initial());
            next->push_back(handler);
            if (m_handlers.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
        }
    }

    // Removes the most recent subscription equal to `handler`; nothing when there is none.
    void Remove(const Handler& handler) {
        if (handler.IsEmpty()) return;
        std::shared_ptr<const List> current = m_handlers.load();
        for (;;) {
            if (!current) return;
            auto found = std::find(current->rbegin(), current->rend(), handler);
            if (found == current->rend()) return;
            auto next = std::make_shared<List>(*current);
            next->erase(next->begin() + (std::distance(found, current->rend()) - 1));
            if (m_handlers.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
        }
    }

    template <class C, class M>
    void Add(C* target, M method) {
        Add(Handler(target, method));
    }
    template <class C, class M>
    void Remove(C* target, M method) {
        Remove(Handler(target, method));
    }
    MulticastEvent& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    MulticastEvent& operator-=(const Handler& handler) {
        Remove(handler);
        return *this;
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = m_handlers.load();
        if (!snapshot) return;  // only the empty handler so far
        for (const Handler& h : *snapshot) h(args...);
    }

    // Handlers in the list, the empty one included.
    size_t Count() const {
        auto snapshot = m_handlers.load();
        return snapshot ? snapshot->size() : 1;
    }
    // Back to the single empty handler (tests).
    void Clear() { m_handlers.store(nullptr); }

private:
    using List = std::vector<Handler>;
    static List Initial() { return List{Handler()}; }

    // Null until the first subscription: stands for the list holding only the empty handler.
    std::atomic<std::shared_ptr<const List>> m_handlers;
};
