#pragma once

#include "engine/core/Component.h"

class EffectSkelHandle;

// Retires a skeletal effect whose animation never started: after 0.5 s without a running
// animation the effect's object is deactivated. Sits beside the effect's handle.
class EffectTimeToLive : public engine::Component {
public:
    float countTime = 0;
    EffectSkelHandle* m_effect = nullptr;

    static constexpr float kLifeSec = 0.5f;

    void Awake() override;
    void OnEnable() override { countTime = 0; }
    void Update() override;
};
