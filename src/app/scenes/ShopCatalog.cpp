/*
 * Turns the shop's JSON text into checked lists of guitars and gem packs plus two links, and keeps
 * one copy per world. On the first request in a world, Get() reads the asset and hands its text to
 * Parse(), which fills a fresh catalog and throws at the first bad entry. Get() catches that and
 * keeps its empty catalog, so a half-read list never reaches the shop. The small value parsers
 * take a `where` prefix so that the logged message names the entry.
 */
#include "app/scenes/ShopCatalog.h"

#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/AppPaths.h"

namespace {

UnlockByType ParseUnlock(const nlohmann::json& v, const std::string& where) {
    // Anything but text, including the null of a missing key, becomes "" and so falls through to
    // the throw, which prints the value as it was given.
    const std::string s = v.is_string() ? v.get<std::string>() : "";
    if (s == "Free") return UnlockByType::Free;
    if (s == "WatchVideo") return UnlockByType::WatchVideo;
    if (s == "Gem") return UnlockByType::Gem;
    if (s == "Level") return UnlockByType::Level;
    throw std::runtime_error(where + ": unlock must be Free, WatchVideo, Gem or Level, not " + v.dump());
}

int32_t ParseCount(const nlohmann::json& v, const std::string& where, int32_t max) {
    // The range check runs in 64 bits, so a number too big for int32_t is refused rather than cut
    // short. 3.0 is refused too, as JSON holds it as a float, and so is null.
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > max)
        throw std::runtime_error(where + " must be a whole number from 0 to " + std::to_string(max) + ", not " +
                                 v.dump());
    return static_cast<int32_t>(v.get<int64_t>());
}

struct LoadedCatalog {
    // Tells a catalog not asked for yet from one that was tried and came out empty.
    bool loaded = false;
    ShopCatalog catalog;
};

}  // namespace

ShopCatalog ShopCatalog::Parse(const std::string& text) {
    // The `false` turns off parse exceptions: bad text gives a discarded value, tested on the next
    // line.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error("shop catalog: not a JSON object");
    ShopCatalog out;
    std::set<int32_t> ids;
    // A missing list counts as an empty one.
    const nlohmann::json& ghitars = j.contains("ghitars") ? j["ghitars"] : nlohmann::json::array();
    if (!ghitars.is_array()) throw std::runtime_error("shop catalog: ghitars must be a list");
    for (size_t i = 0; i < ghitars.size(); ++i) {
        const std::string where = "shop catalog: ghitars[" + std::to_string(i) + "]";
        const nlohmann::json& g = ghitars[i];
        if (!g.is_object()) throw std::runtime_error(where + " must be an object");
        GhitarItemConfig config;
        // A missing id arrives as null and is refused, so the key is required. 0 gets past this
        // call and is stopped by the next line.
        config._id = ParseCount(g.value("id", nlohmann::json()), where + ".id", 10);
        if (config._id < 1) throw std::runtime_error(where + ".id must be from 1 to 10");
        if (!ids.insert(config._id).second)
            throw std::runtime_error(where + ".id " + std::to_string(config._id) + " is listed twice");
        config._unlockType = ParseUnlock(g.value("unlock", nlohmann::json()), where);
        config._valueUnlock = ParseCount(g.value("value", nlohmann::json(0)), where + ".value", 1000000000);
        out.ghitars.push_back(config);
    }
    const nlohmann::json& gems = j.contains("gems") ? j["gems"] : nlohmann::json::array();
    if (!gems.is_array()) throw std::runtime_error("shop catalog: gems must be a list");
    for (size_t i = 0; i < gems.size(); ++i) {
        const std::string where = "shop catalog: gems[" + std::to_string(i) + "]";
        const nlohmann::json& g = gems[i];
        // A missing name reads as null and fails here; the plain g["name"] below relies on that,
        // since a const object must already hold the key.
        if (!g.is_object() || !g.value("name", nlohmann::json()).is_string() ||
            !g.value("description", nlohmann::json("")).is_string())
            throw std::runtime_error(where + " needs a name and a description as text");
        GemItemConfig pack;
        pack.namePackage = g["name"].get<std::string>();
        pack.description = g.value("description", "");
        pack.gemReward = ParseCount(g.value("gems", nlohmann::json(0)), where + ".gems", 1000000);
        pack.unlockType = ParseUnlock(g.value("unlock", nlohmann::json("Free")), where);
        out.gems.push_back(pack);
    }
    if (j.contains("links")) {
        const nlohmann::json& links = j["links"];
        if (!links.is_object()) throw std::runtime_error("shop catalog: links must be an object");
        // Each key is paired with a pointer into `out`, so both links go through the same checks.
        // An absent key leaves its field empty.
        for (auto [key, field] : {std::pair{"store_url", &out.storeUrl}, std::pair{"privacy_url", &out.privacyUrl}}) {
            if (!links.contains(key)) continue;
            if (!links[key].is_string())
                throw std::runtime_error(std::string("shop catalog: links.") + key + " must be text");
            *field = links[key].get<std::string>();
        }
    }
    return out;
}

const ShopCatalog& ShopCatalog::Get() {
    LoadedCatalog& slot = engine::CurrentWorld().Get<LoadedCatalog>();
    if (slot.loaded) return slot.catalog;
    // Set before the read, so a failed load is not tried and logged again at each call.
    slot.loaded = true;
    auto bytes = engine::AppPaths::ReadAsset("catalog/shop.json");
    if (!bytes) {
        engine::Log::Error("shop catalog: cannot read catalog/shop.json; the shop is empty");
        return slot.catalog;
    }
    try {
        // A throw from Parse comes before the assignment, so the slot's catalog stays empty.
        slot.catalog = Parse(std::string(bytes->begin(), bytes->end()));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(e.what()) + "; the shop is empty");
    }
    return slot.catalog;
}
