/*
 * Start records the origin and its mirror in x, and Update steps left or resets.
 */
#include "ui/effects/MoveScroll.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void MoveScroll::Start() {
    m_trans = transform();
    m_posOrigin = transform()->position();
    // An object that starts at x 12 jumps back on reaching -12.
    m_posXLimit = -m_posOrigin.x;
}

void MoveScroll::Update() {
    engine::Vector3 p = transform()->position();
    p.x -= m_speed * engine::Time::deltaTime();
    transform()->SetPosition(p.x <= m_posXLimit ? m_posOrigin : p);
}
