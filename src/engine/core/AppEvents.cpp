/*
 * Keeps the pause flag, the listeners and the focus-loss count in the current world. A change of
 * pause state is stored before the listeners run, in handle order, so one that asks paused() gets
 * the new value.
 */
#include "engine/core/AppEvents.h"

#include <map>

#include "engine/core/World.h"

namespace engine {

namespace {
struct AppEventsState {
    std::map<int, AppEvents::PauseListener> listeners;
    int next = 1;
    bool paused = false;
    int64_t focusLosses = 0;
};
AppEventsState& State() { return CurrentWorld().Get<AppEventsState>(); }
}  // namespace

int AppEvents::AddPauseListener(PauseListener listener) {
    auto& s = State();
    s.listeners[s.next] = std::move(listener);
    return s.next++;
}

void AppEvents::RemovePauseListener(int handle) { State().listeners.erase(handle); }

void AppEvents::RaisePause(bool paused) {
    auto& s = State();
    if (s.paused == paused) return;
    s.paused = paused;
    // Only the way out counts: pause, resume, pause adds two.
    if (paused) ++s.focusLosses;
    // A copy: a listener may remove itself.
    const auto listeners = s.listeners;
    // A listener removed by an earlier one in this pass is still called this once.
    for (const auto& [handle, listener] : listeners) listener(paused);
}

bool AppEvents::paused() { return State().paused; }

void AppEvents::RaiseFocusLost() { ++State().focusLosses; }

int64_t AppEvents::focusLosses() { return State().focusLosses; }

}  // namespace engine
