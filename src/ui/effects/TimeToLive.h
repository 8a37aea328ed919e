#pragma once

#include "engine/core/Component.h"

// Hides its object after `timeLive` seconds (scaled; 0: no limit) from each showing, and,
// with `hideOverCamera`, as soon as it leaves the main camera's view (with 2 units to
// spare at the sides).
class TimeToLive : public engine::Component {
public:
    float timeLive = 0.f;
    bool hideOverCamera = false;
    float countTime = 0.f;

    void OnEnable() override;
    void Update() override;
};
