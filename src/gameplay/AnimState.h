#pragma once

#include <cstdint>

// An obstacle's animation states.
enum class AnimState : int32_t { Invalid = -1, Normal = 0, Damage = 1, PreScary = 2, ScaryLoop = 3, Lose = 4 };
