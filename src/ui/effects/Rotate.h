#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Spins its object about its y axis at 100 degrees a second (scaled time).
class Rotate : public engine::Component {
public:
    engine::Vector3 angle;
    void Start() override;
    void Update() override;
};
