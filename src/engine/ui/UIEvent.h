#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners a widget calls (a button's onClick, a scroll view's onValueChanged).
// Listeners may add or remove listeners while it is invoked; changes apply from the next
// Invoke. Owned by its widget.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    // Returns a handle for RemoveListener.
    int AddListener(Listener fn) {
        m_listeners.push_back({++m_nextId, std::move(fn)});
        return m_nextId;
    }
    void RemoveListener(int handle) {
        std::erase_if(m_listeners, [handle](const Entry& e) { return e.id == handle; });
    }
    void RemoveAllListeners() { m_listeners.clear(); }
    size_t listenerCount() const { return m_listeners.size(); }
    void Invoke(Args... args) const {
        auto copy = m_listeners;
        for (auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> m_listeners;
    int m_nextId = 0;
};

}  // namespace engine
