#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// The app going to the background and coming back (a phone's home button, a minimised
// window), for code that counts time in the foreground. The platform raises it; listeners
// live in the current world. Main thread.
class AppEvents {
public:
    using PauseListener = std::function<void(bool paused)>;
    // Returns a handle for RemovePauseListener.
    static int AddPauseListener(PauseListener listener);
    static void RemovePauseListener(int handle);
    // A repeat of the current state is ignored.
    static void RaisePause(bool paused);
    static bool paused();
    // The window losing the keyboard focus (another window in front): no pause of the
    // app, but a game in play should stop for it.
    static void RaiseFocusLost();
    // Focus losses and trips to the background so far this run: a change is a new one.
    static int64_t focusLosses();
};

}  // namespace engine
