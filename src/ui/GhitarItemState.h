#pragma once

#include <cstdint>

// A guitar of the collection: not available, can be bought, owned.
enum class GhitarItemState : int32_t { Lock = 0, Unlock = 1, Unlocked = 2 };
