#include "app/scenes/GameTuning.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/AppPaths.h"

namespace {

engine::Vector3 Vec(const nlohmann::json& j) {
    if (!j.is_array() || j.size() < 2) throw std::runtime_error("expected [x, y]");
    return {j[0].get<float>(), j[1].get<float>(), 0};
}

engine::Color Hex(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') throw std::runtime_error("expected a colour \"#RRGGBB\", got \"" + s + "\"");
    const auto v = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    return engine::Color::FromHex((v << 8) | 0xffu);
}

DetectRange Range(const nlohmann::json& j, DetectRange r) {
    r._front = j.value("front", r._front);
    r._behind = j.value("behind", r._behind);
    r._up = j.value("up", r._up);
    r._down = j.value("down", r._down);
    return r;
}

}  // namespace

float GameTuning::PathLength() const {
    float sum = 0;
    for (size_t i = 1; i < lanePathRight.size(); ++i)
        sum += engine::Vector3::Distance(lanePathRight[i - 1], lanePathRight[i]);
    return sum;
}

GameTuning GameTuning::FromJson(const std::string& text) {
    GameTuning t;
    const char* at = "(root)";
    try {
        const auto root = nlohmann::json::parse(text);
        if (root.contains((at = "lanePathRight"))) {
            t.lanePathRight.clear();
            for (const auto& p : root[at]) t.lanePathRight.push_back(Vec(p));
            if (t.lanePathRight.size() < 2) throw std::runtime_error("a path needs two points at least");
        }
        if (root.contains((at = "hitPointRight"))) t.hitPointRight = Vec(root[at]);
        if (root.contains((at = "judgement"))) {
            const auto& j = root[at];
            if (j.contains("windowsSec")) {
                t.windowPerfectSec = j["windowsSec"].value("perfect", t.windowPerfectSec);
                t.windowGreatSec = j["windowsSec"].value("great", t.windowGreatSec);
                t.windowCoolSec = j["windowsSec"].value("cool", t.windowCoolSec);
            }
            if (j.contains("perfect")) t.perfect = Range(j["perfect"], t.perfect);
            if (j.contains("great")) t.great = Range(j["great"], t.great);
            if (j.contains("cool")) t.cool = Range(j["cool"], t.cool);
            t.reachPerfect = j.value("reachPerfect", t.reachPerfect);
            t.reachGreat = j.value("reachGreat", t.reachGreat);
            t.reachCool = j.value("reachCool", t.reachCool);
        }
        at = "platformY";
        t.platformY = root.value(at, t.platformY);
        if (root.contains((at = "characterPosition"))) t.characterPosition = Vec(root[at]);
        if (root.contains((at = "handMarkerRight"))) t.handMarkerRight = Vec(root[at]);
        if (root.contains((at = "centerEffect"))) t.centerEffect = Vec(root[at]);
        if (root.contains((at = "spawn"))) {
            const auto& s = root[at];
            t.factorSpawnEnemyBonus = s.value("factorSpawnEnemyBonus", t.factorSpawnEnemyBonus);
            t.maxEnemyBonus = s.value("maxEnemyBonus", t.maxEnemyBonus);
            t.factorSpawnNewEnemy = s.value("factorSpawnNewEnemy", t.factorSpawnNewEnemy);
            if (s.contains("timeSpawnBonus")) t.timeSpawnBonus = s["timeSpawnBonus"].get<std::vector<float>>();
            t.factorMinSpawnBonusEnemy = s.value("factorMinSpawnBonusEnemy", t.factorMinSpawnBonusEnemy);
            t.factorMaxSpawnBonusEnemy = s.value("factorMaxSpawnBonusEnemy", t.factorMaxSpawnBonusEnemy);
        }
        if (root.contains((at = "bonus"))) {
            t.bonusScoreValue = root[at].value("scoreValue", t.bonusScoreValue);
            t.bonusGemValue = root[at].value("gemValue", t.bonusGemValue);
        }
        if (root.contains((at = "power"))) {
            t.meterDuration = root[at].value("meterDuration", t.meterDuration);
            t.bulletStartRadius = root[at].value("bulletStartRadius", t.bulletStartRadius);
            t.bulletDuration = root[at].value("bulletDuration", t.bulletDuration);
        }
        if (root.contains((at = "pool")))
            for (const auto& [name, count] : root[at].items()) t.pool.emplace_back(name, count.get<int>());
        at = "streakCounters";
        t.streakCounters = root.value(at, t.streakCounters);
        if (root.contains((at = "backgrounds"))) {
            t.backgrounds.clear();
            for (const auto& b : root[at])
                t.backgrounds.push_back({Hex(b.at("sky").get<std::string>()), Hex(b.at("ground").get<std::string>())});
            if (t.backgrounds.empty()) throw std::runtime_error("at least one background");
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("gameplay/game.json: ") + at + ": " + e.what());
    }
    return t;
}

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
