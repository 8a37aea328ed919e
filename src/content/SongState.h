#pragma once

#include <cstdint>

// The lock state of a player's song entry.
enum class SongState : int32_t { Lock = 0, Unlock = 1 };
