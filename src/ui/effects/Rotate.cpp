/*
 * Adds to its own copy of the angles, so x and z stay as Start read them.
 */
#include "ui/effects/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotate::Start() { angle = transform()->localEulerAngles(); }

void Rotate::Update() {
    angle.y += 100.f * engine::Time::deltaTime();
    transform()->SetLocalEulerAngles(angle);
}
