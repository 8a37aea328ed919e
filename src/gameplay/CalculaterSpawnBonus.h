#pragma once

#include <functional>
#include <vector>

// The song-time window in which notes may become bonus pick-ups, and the earliest level
// clock of the next bonus decision. A plain record held by GameManager, set by the scene;
// Construct() runs at every PlayGame. D is the song's length, read through `duration`.
class CalculaterSpawnBonus {
public:
    std::vector<float> _timeSpawnBonus{0.2f, 0.3f, 0.5f, 0.6f, 0.8f};
    float _factorMinSpawnBonusEnemy = 0.2f;
    float _factorMaxSpawnBonusEnemy = 0.9f;
    float _minTime = 0;
    float _maxTime = 0;
    float _minTimeSpawn = 0;

    // The music player's duration of the song (set by GameManager).
    std::function<float()> duration;

    void Construct();
    void UpdateMinMaxTime(int count);
    float MinTime();
    float MaxTime();
    float MinTimeSpawn();

private:
    float D() const { return duration ? duration() : 0.f; }
};
