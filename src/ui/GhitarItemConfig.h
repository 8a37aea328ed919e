#pragma once

#include <cstdint>

#include "content/UnlockByType.h"
#include "engine/render/Sprite.h"

// One guitar of the collection as the shop offers it: its id (from 1), how it is unlocked
// and for what (a gem price or a player level), and the card's art per state. Authored
// data, shared by the shop's cards and the shop check; lives as long as the shop catalog.
struct GhitarItemConfig {
    int32_t _id = 0;
    UnlockByType _unlockType = UnlockByType::Free;
    int32_t _valueUnlock = 0;
    engine::SpritePtr _iconLock, _iconUnlock, _iconUnlocked;
    engine::SpritePtr _avatarLock, _avatarUnlock;

    bool IsValueUnlock() const { return _unlockType == UnlockByType::Level || _unlockType == UnlockByType::Gem; }
};
