/*
 * Stops every tween; an override of OnDestroy must still call this.
 */
#include "ui/menu/SceneBehaviour.h"

#include "engine/tween/Tweens.h"

void SceneBehaviour::OnDestroy() { engine::Tweens::KillAll(); }
