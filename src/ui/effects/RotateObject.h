#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Turns its object about z by `m_speed` degrees every physics step (clockwise when
// `m_isClockwide`), until the level finishes.
class RotateObject : public engine::Component {
public:
    float m_speed = 1.f;
    bool m_isClockwide = false;
    engine::Ref<engine::Transform> m_trans;

    void Start() override;
    void FixedUpdate() override;
};
