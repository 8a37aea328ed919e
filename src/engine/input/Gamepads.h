#pragma once

#include <array>
#include <map>

#include "engine/core/World.h"
#include "engine/input/KeyCode.h"

namespace engine {

// The game controllers that are plugged in and the buttons each holds, turned into key
// presses on Input (PadA, PadLeftShoulder, ...). A button held on two pads is one key,
// down while either holds it. A pad that goes away, or a window that loses focus,
// releases what it held, so nothing stays pressed. The backends feed it (SDL's
// game-controller events, or injected ones); it lives in the world. Main thread only.
class Gamepads {
public:
    static void Add(int pad);
    static void Remove(int pad);
    static void Press(int pad, KeyCode key);
    static void Release(int pad, KeyCode key);
    // A trigger's travel, 0 to 1: presses past half way and releases below a quarter, so a
    // finger resting on it does not chatter.
    static void Trigger(int pad, KeyCode key, float travel);
    static void ReleaseAll();
    static int Count() { return static_cast<int>(S().pads.size()); }
    static bool Holds(int pad, KeyCode key);

private:
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    struct State {
        std::map<int, std::array<bool, kKeys>> pads;
        std::array<int, kKeys> holders{};
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
