/*
 * Numbers the states by which PlayerController asks for an animation and PlayerSkelHandle finds
 * its entry in the list; a state without an entry plays nothing.
 */
#pragma once

#include <cstdint>

// The character's animation states.
enum class PlayerAnimState : int32_t {
    Invalid = 0,
    AttackDouble = 1,
    IdleRightGuitar = 2,
    IdleLeftGuitar = 3,
    HoldLeft = 4,
    Idle = 5,
    AttackLeftGuitar = 6,
    AttackRightGuitar = 7,
    AttackLeftHand = 8,
    AttackRightHand = 9,
    AttackRightKick = 10,
    AttackLeftKick = 11,
    HoldRight = 12,
    IdleStart = 13,
    LoseLeft = 14,
    LoseRight = 15,
    Win = 16,
    Win2 = 17,
    AttackLeft = 18,
    AttackRight = 19,
    Pre_Idle = 20,
    Power = 21,
};
