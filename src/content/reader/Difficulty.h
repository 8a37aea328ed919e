#pragma once

#include <cstdint>

namespace Korvalin::Data {

// Which band of keys of a song's content is turned into notes. The game plays Easy.
enum class Difficulty : std::int32_t {
    SuperEasy = 0,
    Easy = 1,
    Normal = 2,
    Advanced = 3,
    SuperHard = 4,
    NUM_TYPE = 5,
};

}  // namespace Korvalin::Data
