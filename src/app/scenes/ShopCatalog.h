#pragma once

#include <string>
#include <vector>

#include "ui/GemItemUI.h"
#include "ui/GhitarItemConfig.h"

// The shop's authored data (assets/catalog/shop.json): the guitars in shop order with
// their unlock kind and value, the gem packs, and the store and privacy addresses the
// settings open. Read once per world; a file that cannot be read or checked is logged and
// gives an empty shop (no guitars, no packs, no links), never a crash.
struct ShopCatalog {
    std::vector<GhitarItemConfig> ghitars;
    std::vector<GemItemConfig> gems;
    std::string storeUrl;
    std::string privacyUrl;

    // Throws std::runtime_error naming the bad entry. Guitar ids are 1 to 10 (one per
    // character skin), each once; values are not negative.
    static ShopCatalog Parse(const std::string& text);
    static const ShopCatalog& Get();
};
