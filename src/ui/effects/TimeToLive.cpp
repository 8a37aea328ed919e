/*
 * OnEnable fills the countdown, and Update tests the view first and the time second; either one
 * deactivates the object.
 */
#include "ui/effects/TimeToLive.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

void TimeToLive::OnEnable() {
    // Refilled on each enable, so an object that is shown again gets its full time.
    if (timeLive != 0) countTime = timeLive;
}

void TimeToLive::Update() {
    if (hideOverCamera) {
        // Without a main camera the view test is skipped and the time limit still applies.
        if (engine::Camera* camera = engine::Camera::main()) {
            const engine::Vector3 c = camera->transform()->position();
            const engine::Vector3 p = transform()->position();
            const float top = c.y + camera->orthographicSize();
            if (p.y < -top || p.y > top || p.x > c.x + top + 2 || p.x < c.x - top - 2) {
                gameObject()->SetActive(false);
                return;
            }
        }
    }
    if (timeLive != 0) {
        countTime -= engine::Time::deltaTime();
        if (countTime < 0) gameObject()->SetActive(false);
    }
}
