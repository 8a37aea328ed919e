#pragma once

#include <cstdint>

// What a bonus obstacle pays out when hit.
enum class ObstacleBonusType : int32_t { Gem = 0, Score = 1 };
