/*
 * Turns the text of gameplay/game.json into a checked GameTuning. FromJson starts from the
 * struct's built-in values and overwrites only the keys present, passing each number through
 * Reader, which holds the name of the key in hand. A failure of any kind unwinds to one catch that
 * puts this name in front of the message. Load sits on top and turns such a failure into a log
 * line and the built-in tuning.
 */
#include "app/scenes/GameTuning.h"

#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/AppPaths.h"

namespace {

// Every number the file gives is checked against what the game can play with; outside
// its range it is refused, naming the key, so a stray 1e30 or a zero window cannot make
// a level that never ends or judges nothing.
struct Reader {
    std::string at;  // the key being read, for the message

    // Stores the key before looking at the value, so both errors below are reported under it. The
    // bounds are inclusive, and the test is written as a negated "inside" so that a NaN, which
    // fails every comparison, is refused as well.
    double Number(const nlohmann::json& j, const std::string& key, double lo, double hi) {
        at = key;
        if (!j.is_number()) throw std::runtime_error("expected a number");
        const double v = j.get<double>();
        if (!(v >= lo && v <= hi)) {
            std::ostringstream m;
            m << v << " is outside " << lo << " to " << hi;
            throw std::runtime_error(m.str());
        }
        return v;
    }
    // A missing key returns the fallback unchecked and leaves the name in hand as it was. The
    // presence test has to come first: operator[] on a const json object with an absent key is
    // undefined. The prefix serves only the message, as in "spawn." + "maxEnemyBonus".
    float Float(const nlohmann::json& obj, const char* key, float fallback, double lo, double hi,
                const std::string& prefix = {}) {
        if (!obj.contains(key)) return fallback;
        return static_cast<float>(Number(obj[key], prefix + key, lo, hi));
    }
    int Int(const nlohmann::json& obj, const char* key, int fallback, int lo, int hi, const std::string& prefix = {}) {
        if (!obj.contains(key)) return fallback;
        const double v = Number(obj[key], prefix + key, lo, hi);
        // Number has already held v within the int bounds lo and hi, so the cast cannot overflow.
        // A fraction shows up as a changed value: 2.5 becomes 2 and is refused, while 5.0 passes
        // as 5.
        if (v != static_cast<double>(static_cast<int>(v))) throw std::runtime_error("expected a whole number");
        return static_cast<int>(v);
    }
    // Takes the first two elements as x and y, ignores further ones and sets z to 0. In a message
    // "[0]" means x and "[1]" means y. On return the name in hand is still the one ending in
    // "[1]".
    engine::Vector3 Vec(const nlohmann::json& j, const std::string& key) {
        at = key;
        if (!j.is_array() || j.size() < 2) throw std::runtime_error("expected [x, y]");
        const float x = static_cast<float>(Number(j[0], key + "[0]", -kWorld, kWorld));
        const float y = static_cast<float>(Number(j[1], key + "[1]", -kWorld, kWorld));
        return {x, y, 0};
    }
    // The range comes in by value with the current sides, and each side is replaced on its own:
    // {"up": 0.3} changes _up and leaves the other three as they were.
    DetectRange Range(const nlohmann::json& j, const std::string& key, DetectRange r) {
        // A box must hold something and stay within the play field.
        r._front = Float(j, "front", r._front, kMinExtent, kMaxExtent, key + ".");
        r._behind = Float(j, "behind", r._behind, kMinExtent, kMaxExtent, key + ".");
        r._up = Float(j, "up", r._up, kMinExtent, kMaxExtent, key + ".");
        r._down = Float(j, "down", r._down, kMinExtent, kMaxExtent, key + ".");
        return r;
    }

    static constexpr double kWorld = 50;  // world units; the camera shows +-4.5 by +-8
    static constexpr double kMinExtent = 0.001, kMaxExtent = 10;
};

engine::Color Hex(const std::string& s) {
    // The whole string is checked before std::stoul sees it, because stoul by itself would skip
    // leading spaces, take a sign and stop quietly at the first character that is not a digit.
    if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw std::runtime_error("expected a colour \"#RRGGBB\", got \"" + s.substr(0, 16) + "\"");
    const auto v = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    // Six digits fill at most 24 bits, so the shift loses nothing and the low byte becomes a full
    // alpha: "#1d2b53" gives 0x1d2b53ff, the first default sky.
    return engine::Color::FromHex((v << 8) | 0xffu);
}

}  // namespace

// Adds up the straight segments between neighbouring points. The default path gives about 6.21 + 6
// = 12.21 units. Starting at 1 means that an empty or one-point path sums to 0.
float GameTuning::PathLength() const {
    float sum = 0;
    for (size_t i = 1; i < lanePathRight.size(); ++i)
        sum += engine::Vector3::Distance(lanePathRight[i - 1], lanePathRight[i]);
    return sum;
}

GameTuning GameTuning::FromJson(const std::string& text) {
    GameTuning t;
    Reader r;
    // The name reported when the text does not parse at all or its top level is not an object.
    r.at = "(root)";
    try {
        const auto root = nlohmann::json::parse(text);
        if (!root.is_object()) throw std::runtime_error("expected an object");
        if (root.contains("lanePathRight")) {
            r.at = "lanePathRight";
            if (!root["lanePathRight"].is_array()) throw std::runtime_error("expected a list of points");
            // A list in the file replaces the default points as a whole; without the clear it
            // would be added after them.
            t.lanePathRight.clear();
            for (const auto& p : root["lanePathRight"]) t.lanePathRight.push_back(r.Vec(p, "lanePathRight"));
            // Vec left the name of a single coordinate behind; the two checks below concern the
            // whole path.
            r.at = "lanePathRight";
            if (t.lanePathRight.size() < 2) throw std::runtime_error("a path needs two points at least");
            // Holds come down L - 2 of it: shorter, and they would have no way to come.
            if (!(t.PathLength() > 2.f)) throw std::runtime_error("the path must be longer than 2 units");
        }
        if (root.contains("hitPointRight")) t.hitPointRight = r.Vec(root["hitPointRight"], "hitPointRight");
        if (root.contains("judgement")) {
            const auto& j = root["judgement"];
            if (j.contains("windowsSec")) {
                const auto& w = j["windowsSec"];
                const std::string p = "judgement.windowsSec.";
                t.windowPerfectSec = r.Float(w, "perfect", t.windowPerfectSec, 0.001, 1, p);
                t.windowGreatSec = r.Float(w, "great", t.windowGreatSec, 0.001, 1, p);
                t.windowCoolSec = r.Float(w, "cool", t.windowCoolSec, 0.001, 1, p);
                r.at = "judgement.windowsSec";
                // Compares the merged values, not just those in the file. A file that sets only
                // "perfect" to 0.1 is refused, since the default "great" is 0.09. Equal windows
                // are allowed.
                if (!(t.windowPerfectSec <= t.windowGreatSec && t.windowGreatSec <= t.windowCoolSec))
                    throw std::runtime_error("the windows must widen from perfect to great to cool");
            }
            if (j.contains("perfect")) t.perfect = r.Range(j["perfect"], "judgement.perfect", t.perfect);
            if (j.contains("great")) t.great = r.Range(j["great"], "judgement.great", t.great);
            if (j.contains("cool")) t.cool = r.Range(j["cool"], "judgement.cool", t.cool);
            const std::string p = "judgement.";
            t.reachPerfect = r.Float(j, "reachPerfect", t.reachPerfect, Reader::kMinExtent, Reader::kMaxExtent, p);
            t.reachGreat = r.Float(j, "reachGreat", t.reachGreat, Reader::kMinExtent, Reader::kMaxExtent, p);
            t.reachCool = r.Float(j, "reachCool", t.reachCool, Reader::kMinExtent, Reader::kMaxExtent, p);
        }
        t.platformY = r.Float(root, "platformY", t.platformY, -Reader::kWorld, Reader::kWorld);
        if (root.contains("characterPosition"))
            t.characterPosition = r.Vec(root["characterPosition"], "characterPosition");
        if (root.contains("handMarkerRight")) t.handMarkerRight = r.Vec(root["handMarkerRight"], "handMarkerRight");
        if (root.contains("centerEffect")) t.centerEffect = r.Vec(root["centerEffect"], "centerEffect");
        if (root.contains("spawn")) {
            const auto& s = root["spawn"];
            const std::string p = "spawn.";
            t.factorSpawnEnemyBonus = r.Float(s, "factorSpawnEnemyBonus", t.factorSpawnEnemyBonus, 0, 1, p);
            t.maxEnemyBonus = r.Int(s, "maxEnemyBonus", t.maxEnemyBonus, 0, 1000, p);
            t.factorSpawnNewEnemy = r.Float(s, "factorSpawnNewEnemy", t.factorSpawnNewEnemy, 0, 1, p);
            if (s.contains("timeSpawnBonus")) {
                r.at = "spawn.timeSpawnBonus";
                if (!s["timeSpawnBonus"].is_array() || s["timeSpawnBonus"].empty())
                    throw std::runtime_error("expected a list of fractions of the song");
                t.timeSpawnBonus.clear();
                for (const auto& f : s["timeSpawnBonus"])
                    t.timeSpawnBonus.push_back(static_cast<float>(r.Number(f, "spawn.timeSpawnBonus", 0, 1)));
            }
            t.factorMinSpawnBonusEnemy = r.Float(s, "factorMinSpawnBonusEnemy", t.factorMinSpawnBonusEnemy, 0, 1, p);
            t.factorMaxSpawnBonusEnemy = r.Float(s, "factorMaxSpawnBonusEnemy", t.factorMaxSpawnBonusEnemy, 0, 1, p);
            r.at = "spawn";
            // Also tested after merging: a minimum of 0.95 alone fails against the default maximum
            // of 0.9.
            if (!(t.factorMinSpawnBonusEnemy <= t.factorMaxSpawnBonusEnemy))
                throw std::runtime_error("the pick-up window must not end before it starts");
        }
        if (root.contains("bonus")) {
            t.bonusScoreValue = r.Int(root["bonus"], "scoreValue", t.bonusScoreValue, 0, 100000, "bonus.");
            t.bonusGemValue = r.Int(root["bonus"], "gemValue", t.bonusGemValue, 0, 1000, "bonus.");
        }
        if (root.contains("power")) {
            const auto& w = root["power"];
            t.meterDuration = r.Float(w, "meterDuration", t.meterDuration, 0, 10, "power.");
            t.bulletStartRadius = r.Float(w, "bulletStartRadius", t.bulletStartRadius, 0.001, 18, "power.");
            t.bulletDuration = r.Float(w, "bulletDuration", t.bulletDuration, 0.001, 10, "power.");
        }
        if (root.contains("pool")) {
            r.at = "pool";
            if (!root["pool"].is_object()) throw std::runtime_error("expected {template name: count}");
            // The file's pool replaces the built-in one entirely, so a template it leaves out gets
            // no entry, and an empty object gives an empty list.
            t.pool.clear();
            // The count is read again by name through Int, which checks it and sets the message
            // name to "pool." plus the template. The key exists here, so the fallback of 0 is not
            // used.
            for (const auto& [name, count] : root["pool"].items())
                t.pool.emplace_back(name, r.Int(root["pool"], name.c_str(), 0, 0, 1000, "pool."));
        }
        t.streakCounters = r.Int(root, "streakCounters", t.streakCounters, 0, 100);
        if (root.contains("backgrounds")) {
            r.at = "backgrounds";
            if (!root["backgrounds"].is_array()) throw std::runtime_error("expected a list of backgrounds");
            t.backgrounds.clear();
            // Hex and at() do not touch the name in hand, so a bad colour or a missing "sky" or
            // "ground" is reported under "backgrounds".
            for (const auto& b : root["backgrounds"])
                t.backgrounds.push_back({Hex(b.at("sky").get<std::string>()), Hex(b.at("ground").get<std::string>())});
            if (t.backgrounds.empty()) throw std::runtime_error("at least one background");
        }
    } catch (const std::exception& e) {
        // The json library's errors derive from std::exception too, so they take the same form as
        // the ones thrown here, such as "gameplay/game.json: spawn.maxEnemyBonus: 1200 is outside
        // 0 to 1000".
        throw std::runtime_error(std::string("gameplay/game.json: ") + r.at + ": " + e.what());
    }
    return t;
}

// The result is all or nothing. FromJson fills a local object that is lost when it throws, so one
// bad key drops the good values of the file too and the level never runs on a mixture.
GameTuning GameTuning::Load() {
    auto bytes = engine::AppPaths::ReadAsset("gameplay/game.json");
    if (!bytes) {
        engine::Log::Error("gameplay/game.json is missing; the Game scene uses its built-in tuning");
        return GameTuning{};
    }
    try {
        return FromJson(std::string(bytes->begin(), bytes->end()));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(e.what()) + "; the Game scene uses its built-in tuning");
        return GameTuning{};
    }
}
