#pragma once

#include <cstdint>
#include <random>
#include <unordered_map>

#include "engine/core/Component.h"
#include "gameplay/GameConfig.h"

class GameManager;
class InputHandle;
class Obstacle;

// The built-in player of the headless runs: presses a lane when an obstacle of that lane
// is at its hit point's centre (both lanes in one frame for a pair), holds long notes to
// their end, or never presses (Miss), or presses with random timing errors (Sloppy).
// Added to the "Game" scene by the launcher; lives with the scene.
class AutoPlayer : public engine::Component {
public:
    enum class Mode { Perfect, Miss, Sloppy };

    Mode mode = Mode::Perfect;
    // Largest timing error of Sloppy presses, seconds either way.
    float sloppySec = 0.15f;

    void SetSeed(uint32_t seed) { m_rng.seed(seed); }
    void Update() override;

    int32_t presses() const { return m_presses; }

private:
    struct Lane {
        bool down = false;
        bool holding = false;
        float heldSec = 0;
        float holdSec = 0;
    };
    void Step(GameManager& gm, LineIndex lane, InputHandle* input, Lane& state);
    float ErrorFor(uint64_t serial);

    Lane m_left, m_right;
    std::unordered_map<uint64_t, float> m_errors;
    std::unordered_map<uint64_t, bool> m_pressed;
    std::mt19937 m_rng{1};
    int32_t m_presses = 0;
};
