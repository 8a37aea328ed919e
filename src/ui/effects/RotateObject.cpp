#include "ui/effects/RotateObject.h"

#include "engine/core/Transform.h"
#include "gameplay/GameManager.h"

void RotateObject::Start() {
    m_trans = transform();
    if (m_isClockwide) m_speed = -m_speed;
}

void RotateObject::FixedUpdate() {
    // Outside a level (a menu) there is no state that could be Finish.
    if (GameManager* gm = GameManager::Instance(); gm && gm->GetGameState() == GameState::Finish) return;
    engine::Vector3 e = transform()->localEulerAngles();
    e.z += m_speed;
    transform()->SetLocalEulerAngles(e);
}
