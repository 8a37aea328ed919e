/*
 * Finish calls back before it destroys, so the callback receives an object that still exists.
 */
#include "ui/effects/AutoDestroyBehaviour.h"

#include "engine/core/GameObject.h"

void AutoDestroyBehaviour::Finish() {
    if (_callback) _callback(gameObject());
    engine::Destroy(gameObject());
}
