#pragma once

#include <cstdint>

#include "gameplay/ObstacleBonusType.h"

// What a bonus pick-up pays: its kind and amount. Set in the bonus templates.
struct ObstacleBonusData {
    ObstacleBonusType _type = ObstacleBonusType::Score;
    int32_t _valueBonus = 0;
};
