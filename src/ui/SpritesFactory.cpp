/*
 * Finds a guitar's look by searching the stored list; the result stays null unless the search
 * calls back.
 */
#include "ui/SpritesFactory.h"

const GhitarInfo* SpritesFactory::GetGhitarInfo(int type) const {
    const GhitarInfo* found = nullptr;
    _ghitars.SearchById(type, [&found](const GhitarInfo* info) { found = info; });
    return found;
}

const GhitarInfo* SpritesFactory::GetGhitarInfoToItem(const GhitarItemInfoPtr& info) const {
    return GetGhitarInfo(info ? info->Id() - 1 : 0);
}
