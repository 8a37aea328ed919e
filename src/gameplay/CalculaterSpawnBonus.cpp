/*
 * Works out, from the song's length, when a note may become a bonus. Construct sets the outer
 * window, then UpdateMinMaxTime moves the earliest time of the next decision later as the decision
 * count grows. The getters work their value out again while it is zero or less.
 */
#include "gameplay/CalculaterSpawnBonus.h"

#include <algorithm>

void CalculaterSpawnBonus::Construct() {
    _minTime = D() * _factorMinSpawnBonusEnemy;
    _maxTime = D() * _factorMaxSpawnBonusEnemy;
    UpdateMinMaxTime(0);
}

// For a 100 s song, count 0 gives 20 s, count 1 reads entry 1 (0.3) and gives 30 s, and count 9 is
// clamped to entry 4 (0.8), 80 s.
void CalculaterSpawnBonus::UpdateMinMaxTime(int count) {
    if (count == 0 || _timeSpawnBonus.empty()) {
        _minTimeSpawn = MinTime();
        return;
    }
    const int last = static_cast<int>(_timeSpawnBonus.size()) - 1;
    // A one-entry table has no index 1..length-1; its only entry serves.
    const int index = last < 1 ? 0 : std::clamp(count, 1, last);
    _minTimeSpawn = D() * _timeSpawnBonus[static_cast<size_t>(index)];
}

float CalculaterSpawnBonus::MinTime() {
    if (_minTime <= 0) _minTime = D() * _factorMinSpawnBonusEnemy;
    return _minTime;
}

float CalculaterSpawnBonus::MaxTime() {
    if (_maxTime <= 0) _maxTime = D() * _factorMaxSpawnBonusEnemy;
    return _maxTime;
}

float CalculaterSpawnBonus::MinTimeSpawn() {
    if (_minTimeSpawn <= 0) _minTimeSpawn = _minTime;
    return _minTimeSpawn;
}
