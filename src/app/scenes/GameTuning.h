#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "gameplay/DetectRange.h"

// The designer's numbers of the "Game" scene, read from assets/gameplay/game.json; the
// scene builder reads them once per build. Missing keys keep these defaults, which are
// the shipped file's values (a missing file plays the same game).
struct GameTuning {
    std::vector<engine::Vector3> lanePathRight{{0.9f, 8.f, 0}, {2.5f, 2.f, 0}, {2.5f, -4.f, 0}};
    engine::Vector3 hitPointRight{2.5f, -4.f, 0};
    float windowPerfectSec = 0.045f, windowGreatSec = 0.090f, windowCoolSec = 0.135f;
    DetectRange perfect{0.6f, 0.6f, 0.2198f, 0.2198f};
    DetectRange great{0.6f, 0.6f, 0.4395f, 0.4395f};
    DetectRange cool{0.6f, 0.6f, 0.6593f, 0.6593f};
    float reachPerfect = 0.22f, reachGreat = 0.44f, reachCool = 0.66f;
    float platformY = -6.f;
    engine::Vector3 characterPosition{0, -4.6f, 0};
    engine::Vector3 handMarkerRight{1.3f, -4.3f, 0};
    engine::Vector3 centerEffect{0, 1.5f, 0};
    float factorSpawnEnemyBonus = 0.7f;
    int maxEnemyBonus = 5;
    float factorSpawnNewEnemy = 0.3f;
    std::vector<float> timeSpawnBonus{0.2f, 0.3f, 0.5f, 0.6f, 0.8f};
    float factorMinSpawnBonusEnemy = 0.2f, factorMaxSpawnBonusEnemy = 0.9f;
    int bonusScoreValue = 10, bonusGemValue = 1;
    float meterDuration = 0.2f, bulletStartRadius = 0.5f, bulletDuration = 0.6f;
    // In name order, as the file's object reads: the order the pools are made in.
    std::vector<std::pair<std::string, int>> pool{
        {"CoolText", 4},          {"EffectHandHit", 4},     {"EffectKickHit", 4},     {"FxHit", 4},
        {"GreatText", 4},         {"ImpactAttackLeft", 3},  {"ImpactAttackRight", 3}, {"LazerEnemyLeft", 3},
        {"LazerEnemyRight", 3},   {"LazerLine", 3},         {"NodeDecor", 40},        {"Obstacle0", 6},
        {"Obstacle1", 6},         {"Obstacle2", 3},         {"ObstacleNewLeft1", 3},  {"ObstacleNewLeft2", 3},
        {"ObstacleNewRight1", 3}, {"ObstacleNewRight2", 3}, {"PerfectText", 4}};
    int streakCounters = 3;
    struct Background {
        engine::Color sky{0.11f, 0.17f, 0.33f, 1};
        engine::Color ground{0.23f, 0.18f, 0.36f, 1};
        bool operator==(const Background&) const = default;
    };
    std::vector<Background> backgrounds{{engine::Color::FromHex(0x1d2b53ffu), engine::Color::FromHex(0x3a2f5bffu)},
                                        {engine::Color::FromHex(0x4a1d53ffu), engine::Color::FromHex(0x5b2f3affu)},
                                        {engine::Color::FromHex(0x1d5348ffu), engine::Color::FromHex(0x2f5b3affu)}};

    bool operator==(const GameTuning&) const = default;

    // Parses the tuning text; throws std::runtime_error naming the bad key, also for a
    // value outside the range the game can play with.
    static GameTuning FromJson(const std::string& text);
    // assets/gameplay/game.json, or the defaults (and an error logged) when it is missing
    // or bad.
    static GameTuning Load();

    float PathLength() const;
};
