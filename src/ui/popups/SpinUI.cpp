/*
 * Lowers the local z angle every frame by the speed times the frame's real duration.
 */
#include "ui/popups/SpinUI.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void SpinUI::Update() {
    engine::Vector3 e = transform()->localEulerAngles();
    // fmod keeps the angle within one turn either way; at 270 degrees a second, a 0.1 s frame
    // turns 27.
    e.z = std::fmod(e.z - m_degreesPerSecond * engine::Time::unscaledDeltaTime(), 360.f);
    transform()->SetLocalEulerAngles(e);
}
