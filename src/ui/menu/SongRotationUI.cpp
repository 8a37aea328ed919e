/*
 * Turns the disc by _speed degrees per second, whatever the frame rate: 30 over 0.1 s gives 3.
 */
#include "ui/menu/SongRotationUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void SongRotationUI::Update() {
    if (!_isPlay) return;
    engine::Transform* t = transform();
    engine::Vector3 e = t->localEulerAngles();
    e.z -= _speed * engine::Time::deltaTime();
    t->SetLocalEulerAngles(e);
}
