#pragma once

#include <cstdint>

// What a rewarded video pays for (reported with the ad's analytics).
enum class RewardType : int32_t { Ruby = 0, Energy = 1, Continue = 2, MultiplyRewards = 3, Custom = 4 };
