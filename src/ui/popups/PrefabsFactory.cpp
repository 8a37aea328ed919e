/*
 * Picks one of two enemy tap templates for a side, with a fresh draw on each call.
 */
#include "ui/popups/PrefabsFactory.h"

#include <random>

namespace {
// One generator, seeded on the first draw, serves both sides.
int DrawZeroOrOne() {
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 1)(rng);
}
}  // namespace

const engine::Prefab& PrefabsFactory::GetEnemyTapLeftNew() const {
    return DrawZeroOrOne() == 1 ? _enemyTapNewLeft1 : _enemyTapNewLeft2;
}

const engine::Prefab& PrefabsFactory::GetEnemyTapRightNew() const {
    return DrawZeroOrOne() == 1 ? _enemyTapNewRight1 : _enemyTapNewRight2;
}
