#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// The right lane's authored path: the waypoints an obstacle follows from where it appears
// to the hit point, in world units. Scene data on its own object in the "Game" scene.
class LanePath : public engine::Component {
public:
    std::vector<engine::Vector3> m_waypoints;

    // Total length of the polyline.
    float Length() const {
        float sum = 0;
        for (size_t i = 1; i < m_waypoints.size(); ++i)
            sum += engine::Vector3::Distance(m_waypoints[i - 1], m_waypoints[i]);
        return sum;
    }
};
