#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class LineRenderer;
}
class ObstacleLazer;

// The beam drawn between the two halves of a double-tap pair. Pooled ("LazerLine"); a
// pair links it while both halves live, and it returns itself to the pool when they are
// gone.
class LazerLine : public engine::Component {
public:
    engine::Ref<engine::LineRenderer> m_line;
    engine::Ref<ObstacleLazer> m_left;
    engine::Ref<ObstacleLazer> m_right;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { ResetMe(); }
    void LateUpdate() override;
    void LinkObstacle(ObstacleLazer* left, ObstacleLazer* right);
    void Hide();
    void ResetMe();
};
