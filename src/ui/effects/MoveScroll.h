#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

// Slides its object left at `m_speed` units a second (scaled) and jumps it back to where
// it started once it has gone as far left of 0 as it started right of it: an endless strip.
class MoveScroll : public engine::Component {
public:
    float m_speed = 1.f;
    engine::Ref<engine::Transform> m_trans;
    engine::Vector3 m_posOrigin;
    float m_posXLimit = 0.f;

    void Start() override;
    void Update() override;
};
