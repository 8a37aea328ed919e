/*
 * Start hands a coroutine the call to Finish, so the base's callback and the destruction follow
 * the wait.
 */
#include "ui/effects/AutoDestroy.h"

#include "engine/routine/Routine.h"

namespace {
engine::Routine WaitThenFinish(float delay, std::function<void()> finish) {
    co_await engine::WaitForSeconds(delay);
    finish();
}
}  // namespace

void AutoDestroy::Start() {
    StartCoroutine(WaitThenFinish(_delay, [this] { Finish(); }));
}
