#pragma once

#include <cstdint>

// How a song or a guitar is unlocked. There is no value 3.
enum class UnlockByType : int32_t { Free = 0, WatchVideo = 1, Gem = 2, Level = 4 };
