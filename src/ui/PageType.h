#pragma once

#include <cstdint>

// The song-list page a card sits on.
enum class PageType : int32_t { Songs = 0, Album = 1, Favorites = 2 };
