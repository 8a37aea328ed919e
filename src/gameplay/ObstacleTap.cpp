/*
 * Adds skeleton states to the base tap behaviour: damage on a hit, lose on a platform collision,
 * drawn in the UI layer.
 */
#include "gameplay/ObstacleTap.h"

#include "gameplay/SkeletonHandle.h"

void ObstacleTap::OnEnable() {
    BaseEnable();
    SetSorting("Obstacle", 0);
}

void ObstacleTap::Hit() {
    Obstacle::Hit();
    PlaySkelState(AnimState::Damage);
}

void ObstacleTap::CollisionWithPlatform() {
    Obstacle::CollisionWithPlatform();
    PlaySkelState(AnimState::Lose);
    SetSorting("UI", 100);
}
