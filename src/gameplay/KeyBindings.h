#pragma once

#include <array>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/KeyCode.h"

enum class KeyAction { LeftLane, RightLane, Power };

// The keyboard keys the player plays with (F, J and Space unless changed in the settings),
// kept in the preferences under "key_bindings" as {"left":"F","right":"J","power":"Space"}.
// Beside the bound key each action has fixed extras: the lane's arrow key while no other
// action is bound to it, and the game controller's buttons (shoulder, face and d-pad for
// the lanes, either trigger for the power). Escape and P pause and cannot be bound. Read
// from the preferences on first use and kept in the world. Static; main thread only.
class KeyBindings {
public:
    static constexpr const char* kPrefsKey = "key_bindings";

    static engine::KeyCode Key(KeyAction action);
    static engine::KeyCode DefaultKey(KeyAction action);
    static bool CanBind(engine::KeyCode key);
    // Binds `key` to `action` and saves; a key bound to another action swaps with this
    // one's. False (and nothing changes) for a key that cannot be bound.
    static bool Bind(KeyAction action, engine::KeyCode key);
    static void Reset();
    // Forgets the bindings in memory; the next use reads the preferences again (a restart).
    static void Unload();

    // Every key that plays the action.
    static std::vector<engine::KeyCode> KeysFor(KeyAction action);
    // One of the action's keys went down this frame.
    static bool Pressed(KeyAction action);
    // One of its keys went up this frame and none is still held.
    static bool Released(KeyAction action);

private:
    struct State {
        bool loaded = false;
        std::array<engine::KeyCode, 3> keys{};
    };
    static State& S();
    static void Save();
};
