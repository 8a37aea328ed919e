#pragma once

#include "gameplay/TutorialType.h"

// One step of the in-game tutorial and how many seconds it lasts.
struct TutorialNewData {
    TutorialType _type = TutorialType::TapLeft;
    float _timeShow = 7.f;
};
