// The Game scene's tuning text (assets/gameplay/game.json): any text is either refused with
// a runtime_error or gives a tuning the level can play with.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzChecks.h"
#include "app/scenes/GameTuning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzcheck::Require;
    GameTuning t;
    try {
        // Anything thrown that is not a runtime_error, std::out_of_range for one, leaves the
        // function and ends the run as a failure.
        t = GameTuning::FromJson(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    // Equal windows pass, as in 0.1, 0.1, 0.1. A NaN fails, because these comparisons are false
    // for it.
    Require(t.windowPerfectSec > 0 && t.windowPerfectSec <= t.windowGreatSec && t.windowGreatSec <= t.windowCoolSec &&
                t.windowCoolSec <= 1,
            "judgement windows positive and widening");
    for (const DetectRange& r : {t.perfect, t.great, t.cool})
        Require(r._front > 0 && r._behind > 0 && r._up > 0 && r._down > 0 && r._up <= 10, "boxes hold something");
    // The length is also tested for being finite, since infinity would pass the > 2 test; a path
    // needs two points to have a length at all.
    Require(t.lanePathRight.size() >= 2 && t.PathLength() > 2 && std::isfinite(t.PathLength()), "a path to travel");
    Require(t.factorSpawnEnemyBonus >= 0 && t.factorSpawnEnemyBonus <= 1, "a chance");
    Require(t.maxEnemyBonus >= 0 && t.maxEnemyBonus <= 1000, "pick-ups bounded");
    Require(!t.timeSpawnBonus.empty(), "pick-up times");
    // Equal bounds are accepted: a window of a single value.
    Require(t.factorMinSpawnBonusEnemy <= t.factorMaxSpawnBonusEnemy, "a pick-up window");
    Require(!t.backgrounds.empty(), "a background");
    for (const auto& [name, count] : t.pool) Require(count >= 0 && count <= 1000, "pool counts bounded");
    return 0;
}
