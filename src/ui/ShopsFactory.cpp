/*
 * Compares the catalog's gem guitars with the player's record and changes neither.
 */
#include "ui/ShopsFactory.h"

#include "progress/UserDataHelper.h"

bool ShopsFactory::IsCanBuyShop() const {
    const UserData& record = UserDataHelper::UserData();
    for (const GhitarItemConfig& config : _ghitars) {
        if (config._unlockType != UnlockByType::Gem) continue;
        if (record.IsContainGhitar(config._id)) return false;
        // An exact match is enough: a price of 300 against 300 gems gives true.
        if (config._valueUnlock <= record.Gem()) return true;
    }
    return false;
}
