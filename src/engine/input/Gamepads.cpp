/*
 * Merges the buttons of several controllers into single key events on Input. Each pad has its own
 * held flags, and holders counts the pads holding a key, so the two must change together; Press
 * and Release are where that happens.
 */
#include "engine/input/Gamepads.h"

#include "engine/input/Input.h"

namespace engine {

void Gamepads::Add(int pad) { S().pads.try_emplace(pad); }

void Gamepads::Remove(int pad) {
    auto it = S().pads.find(pad);
    if (it == S().pads.end()) return;
    // Released one by one before the erase, so that the shared counts drop too.
    for (size_t k = 0; k < kKeys; ++k)
        if (it->second[k]) Release(pad, static_cast<KeyCode>(k));
    S().pads.erase(pad);
}

void Gamepads::Press(int pad, KeyCode key) {
    if (!IsPadKey(key)) return;
    auto& held = S().pads[pad];
    const auto k = static_cast<size_t>(key);
    if (held[k]) return;
    held[k] = true;
    // Only the first holder queues a key-down: if pads 0 and 1 both press PadA, the count goes 0,
    // 1, 2 and one event is sent.
    if (S().holders[k]++ == 0) Input::QueueKey(key, true);
}

void Gamepads::Release(int pad, KeyCode key) {
    if (!IsPadKey(key)) return;
    auto it = S().pads.find(pad);
    const auto k = static_cast<size_t>(key);
    if (it == S().pads.end() || !it->second[k]) return;
    it->second[k] = false;
    if (--S().holders[k] == 0) Input::QueueKey(key, false);
}

void Gamepads::Trigger(int pad, KeyCode key, float travel) {
    if (travel > 0.5f)
        Press(pad, key);
    else if (travel < 0.25f)
        Release(pad, key);
}

void Gamepads::ReleaseAll() {
    // Release changes flags but adds or removes no pad, so the loop stays valid.
    for (auto& [pad, held] : S().pads)
        for (size_t k = 0; k < kKeys; ++k)
            if (held[k]) Release(pad, static_cast<KeyCode>(k));
}

bool Gamepads::Holds(int pad, KeyCode key) {
    auto it = S().pads.find(pad);
    return IsPadKey(key) && it != S().pads.end() && it->second[static_cast<size_t>(key)];
}

}  // namespace engine
