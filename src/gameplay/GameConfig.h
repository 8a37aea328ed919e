#pragma once

#include <cstdint>

// The gameplay constants shared by the level's parts. Compile-time values only; nothing
// owns an instance.
struct GameConfig {
    static constexpr float SPEED_OBSTACLE_MOVE = 2.5f;
    static constexpr float DISTANCE_OK = 1.024129f;
    static constexpr float DISTANCE_GOOD = 1.013197f;
    static constexpr float DISTANCE_PERFECT = 1.004597f;
    static constexpr int32_t SCORE_COOL = 1;
    static constexpr int32_t SCORE_GREAT = 2;
    static constexpr int32_t SCORE_PERFECT = 3;
    static constexpr float HOLD_PERCENT_SUCCESS = 100.f;
    static constexpr float TIME_CAN_INIT_HOLD = 0.5f;
    static constexpr float TIME_CAN_INIT_TAP = 0.2f;
    static constexpr float COUNTDOWN_TIME_REVIVE = 4.f;
    static constexpr float TIME_CHANGE_BACKGROUND = 2.f;
    static constexpr float SPEED_BULLET = 0.15f;
    static constexpr int32_t PowerMax = 450;
    static constexpr int32_t PowerHitNormal = 2;
    static constexpr int32_t PowerHitPerfect = 10;
    static constexpr int32_t PowerHitPerfect2x = 12;
    static constexpr bool isDownloadBinServer = false;
};

// The level state of GameManager.
enum class GameState : int32_t { Invalid = -1, Playing = 0, Finish = 1, Tutorial = 2 };

// A lane: the left or right half of the screen.
enum class LineIndex : int32_t { Invalid = -1, LeftLine = 0, RightLine = 1 };

enum class ObstacleType : int32_t { Invalid = -1, Tap = 0, Hold = 1, HoldRear = 2, DoubleTap = 3 };

enum class HitRate : int32_t { None = 0, Perfect = 1, Great = 2, Cool = 3 };

// What the character's current animation hits with.
enum class HitByType : int32_t { Invalid = -1, Guitar = 0, Hand = 1, Kick = 2, Hold = 3, Double = 4 };

enum class PlayerDirect : int32_t { Left = 0, Right = 1, Center = 2 };
