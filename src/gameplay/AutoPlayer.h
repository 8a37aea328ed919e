#pragma once

#include <cstdint>
#include <random>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "gameplay/GameConfig.h"

class GameManager;
class InputHandle;
class Obstacle;

// The built-in player of the headless runs: presses a lane when an obstacle of that lane
// is at its hit point's centre (both lanes in one frame for a pair), holds long notes to
// their end, or never presses (Miss), or presses with random timing errors (Sloppy). It
// may also take the level's video offers as a player's tap would: the first three revive
// offers, or the result popup's x2, each ad let play to its end.
// Added to the "Game" scene by the launcher; lives with the scene.
class AutoPlayer : public engine::Component {
public:
    enum class Mode { Perfect, Miss, Sloppy };
    enum class Offers { None, Revive, X2 };
    static constexpr int kMaxRevives = 3;

    Mode mode = Mode::Perfect;
    Offers offers = Offers::None;
    // Largest timing error of Sloppy presses, seconds either way.
    float sloppySec = 0.15f;

    void SetSeed(uint32_t seed) { m_rng.seed(seed); }
    void Update() override;

    int32_t presses() const { return m_presses; }
    // Rewarded videos that paid what they were watched for.
    int32_t adsWatched() const;
    // True while an x2 offer is being taken: the level's report waits for it.
    bool AwaitingAd() const;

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

    void TakeOffers();
    int32_t m_revivesTaken = 0;
    engine::ObjectId m_lastRevivePopup;  // the revive offer last tapped
    bool m_x2Tapped = false, m_x2Watched = false;
    float m_resultSec = -1;  // unscaled seconds since the result popup opened, -1 before
};
