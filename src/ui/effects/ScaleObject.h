#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Grows its object to 1.2 and back every half second, evenly, for as long as it lives.
class ScaleObject : public engine::Component {
public:
    engine::Vector3 m_scaleOrigin{1, 1, 1};
    void Start() override;
};
