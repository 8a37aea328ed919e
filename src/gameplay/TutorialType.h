#pragma once

#include <cstdint>

// One step kind of the in-game tutorial.
enum class TutorialType : int32_t {
    Tap = 0,
    DoubleTap = 1,
    Hold = 2,
    TapLeft = 3,
    TapRight = 4,
    Power = 5,
    Finish = 6
};
