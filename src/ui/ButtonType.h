#pragma once

#include <cstdint>

// The main-menu and shop button kinds; 4 to 7 are shop kinds.
enum class ButtonType : int32_t {
    None = 0,
    PlayList = 1,
    Favorites = 2,
    More = 3,
    ShopDiamond = 4,
    ShopHealth = 5,
    ShopCharacter = 6,
    ShopInstruments = 7,
};
