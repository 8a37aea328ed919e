#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/InputScript.h"

namespace engine {
class App;
class Platform;
}  // namespace engine

// Plays a script against a running app: every frame, the commands that are due on the
// game's clock (the frame times handed to App::Frame) go to the platform as device input,
// shots are taken after the frame is drawn, and `quit` ends the run.
struct ScriptRun {
    float frameSec = 1.f / 60.f;
    // Real time: each frame's time comes from here (a window's pacing); else frameSec.
    std::function<float()> pace;
    // Writes the last frame; null when the platform draws nothing.
    std::function<bool(const std::string& path, std::string* error)> saveShot;
    // Headless runs end a frame after the last command; a window stays until closed.
    bool endAfterLast = true;
    // Draws only the frames a shot is taken of (an off-screen run nobody watches).
    bool drawShotsOnly = false;
    int64_t maxFrames = -1;
};

// Returns the exit code: 0, or 1 after a shot that could not be written, a wait that ran
// out or a named tap that found nothing to tap (the run stops there).
int PlayInputScript(const InputScript& script, engine::App& app, engine::Platform& platform, const ScriptRun& run,
                    std::ostream& err);
