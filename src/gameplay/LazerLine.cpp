/*
 * Draws a straight line between two paired obstacles. LinkObstacle ties the pair and this line
 * together, then LateUpdate moves both ends to the obstacles' drawn positions each frame. The
 * object switches itself off once both are dead or both inactive, and OnEnable readies the line
 * for its next use.
 */
#include "gameplay/LazerLine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "gameplay/ObstacleLazer.h"

void LazerLine::Awake() {
    if (!m_line) m_line = GetComponent<engine::LineRenderer>();
}

void LazerLine::OnEnable() {
    if (auto* line = m_line.Get()) {
        line->SetPositionCount(2);
        // Both ends start at the origin so no old segment shows, and white restores the alpha that
        // Hide removes.
        line->SetPosition(0, {});
        line->SetPosition(1, {});
        line->SetStartColor(engine::Color::white());
        line->SetEndColor(engine::Color::white());
    }
}

void LazerLine::LinkObstacle(ObstacleLazer* left, ObstacleLazer* right) {
    if (!left || !right || !left->gameObject()->activeInHierarchy() || !right->gameObject()->activeInHierarchy())
        return;
    left->m_lazerLine = this;
    left->m_obstacleFriend = right;
    // Each side records the other's spawn serial as it stands at linking, beside the reference
    // itself.
    left->m_friendSerial = right->m_spawnSerial;
    right->m_lazerLine = this;
    right->m_obstacleFriend = left;
    right->m_friendSerial = left->m_spawnSerial;
    m_left = left;
    m_right = right;
}

void LazerLine::LateUpdate() {
    engine::LineRenderer* line = m_line.Get();
    ObstacleLazer* left = m_left.Get();
    ObstacleLazer* right = m_right.Get();
    if (!line || !left || !right) return;
    const bool leftActive = left->gameObject()->activeInHierarchy();
    const bool rightActive = right->gameObject()->activeInHierarchy();
    // One active obstacle is enough to keep the line drawn, so it outlasts the first of the pair
    // to go.
    if (leftActive || rightActive) {
        transform()->SetPosition(left->DrawnPosition());
        line->SetPosition(0, left->DrawnPosition());
        line->SetPosition(1, right->DrawnPosition());
        if (left->IsDie() && right->IsDie()) {
            // Clearing the pair first makes LateUpdate return early after a re-enable, until
            // LinkObstacle sets a new one.
            ResetMe();
            gameObject()->SetActive(false);
        }
    } else {
        gameObject()->SetActive(false);
    }
}

void LazerLine::Hide() {
    if (auto* line = m_line.Get()) {
        line->SetStartColor(engine::Color::white().WithAlpha(0));
        line->SetEndColor(engine::Color::white().WithAlpha(0));
    }
}

void LazerLine::ResetMe() {
    m_left = nullptr;
    m_right = nullptr;
    if (auto* line = m_line.Get()) {
        line->SetPosition(0, {});
        line->SetPosition(1, {});
    }
}
