#pragma once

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
};

}  // namespace engine
