/*
 * Applies half opacity after the base start and before the base stop.
 */
#include "ui/ShakeButtonAnimation.h"

void ShakeButtonAnimation::Start() {
    ButtonShake::Start();
    SetOpacity(0.5f);
}

void ShakeButtonAnimation::OnStop() {
    SetOpacity(0.5f);
    ButtonShake::OnStop();
}
