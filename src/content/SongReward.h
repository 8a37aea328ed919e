#pragma once

#include <cstdint>

// What finishing a song with a given number of stars pays: gems and experience. A plain
// record held in the catalog's reward tables; copied freely.
struct SongReward {
    int32_t _gem = 0;
    int32_t _exp = 0;

    int32_t Gem() const { return _gem; }
    int32_t Exp() const { return _exp; }
};
