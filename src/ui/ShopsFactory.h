#pragma once

#include <vector>

#include "services/SingletonScriptableObject.h"
#include "ui/GhitarItemConfig.h"

// The shop's catalog: the guitars in shop order. A data asset filled by the app's template
// setup from assets/catalog/shop.json and reached as a singleton; owned by the app.
class ShopsFactory : public SingletonScriptableObject<ShopsFactory> {
public:
    std::vector<GhitarItemConfig> _ghitars;

    // Whether the shop has a gem guitar the player can afford: the walk over the gem
    // guitars, in order, stops at the first one owned (false) or the first one not owned
    // and within the player's gems (true). Other kinds are skipped.
    bool IsCanBuyShop() const;
};
