#pragma once

#include "gameplay/Obstacle.h"

// The rear part of a long note. No template of the level uses it; kept for the kind list.
class ObstacleHoldRear : public Obstacle {
public:
    engine::Ref<engine::GameObject> m_objHead;

    void OnEnable() override {
        BaseEnable();
        if (auto* head = m_objHead.Get()) head->SetActive(true);
    }
};
