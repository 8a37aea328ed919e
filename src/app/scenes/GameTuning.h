#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "gameplay/DetectRange.h"

// The designer's numbers of the "Game" scene, read from assets/gameplay/game.json; the
// scene builder reads them once per build. Missing keys keep these defaults.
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
    engine::Vector3 centerEffect{0, 0.5f, 0};
    float factorSpawnEnemyBonus = 0.7f;
    int maxEnemyBonus = 5;
    float factorSpawnNewEnemy = 0.3f;
    std::vector<float> timeSpawnBonus{0.2f, 0.3f, 0.5f, 0.6f, 0.8f};
    float factorMinSpawnBonusEnemy = 0.2f, factorMaxSpawnBonusEnemy = 0.9f;
    int bonusScoreValue = 10, bonusGemValue = 1;
    float meterDuration = 0.2f, bulletStartRadius = 0.5f, bulletDuration = 0.6f;
    std::vector<std::pair<std::string, int>> pool;
    int streakCounters = 3;
    struct Background {
        engine::Color sky{0.11f, 0.17f, 0.33f, 1};
        engine::Color ground{0.23f, 0.18f, 0.36f, 1};
    };
    std::vector<Background> backgrounds{Background{}};

    // Parses the tuning text; throws std::runtime_error naming the bad key.
    static GameTuning FromJson(const std::string& text);
    // assets/gameplay/game.json, or the defaults (and an error logged) when it is missing
    // or bad.
    static GameTuning Load();

    float PathLength() const;
};
