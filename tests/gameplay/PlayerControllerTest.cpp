/*
 * Drives a PlayerController through attacks, holds, the start sequence and the lose animation, and
 * checks the animation name and the object's position after each. The fixture builds a GameManager
 * with a left lane hit point and hands it to the controller as its owner. Tests then write the
 * manager's fields directly to choose the level state, the lane and whether a hold is on. Time
 * moves through Run, so each wait is matched to the length of the slide or animation it has to let
 * finish.
 */
#include <gtest/gtest.h>

#include "CharacterFixture.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/storage/AppPaths.h"
#include "gameplay/GameManager.h"
#include "gameplay/HitPoint.h"
#include "gameplay/LineHitManager.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerSkelHandle.h"
#include "gameplay/SkeletonTemplates.h"

using namespace engine;

namespace {

const Vector3 kOrigin{0, -3, 0};
const Vector3 kLeftHit{-2.2f, -1.f, 0};

// The character with an owner whose level state the test sets directly. The owner and
// its lane hit points sit on inactive objects: they answer questions but run no level.
class Controller : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        GameObject* ownerObj = SceneManager::CreateGameObject("GameManager");
        ownerObj->SetActive(false);
        gm = ownerObj->AddComponent<GameManager>();
        GameObject* lines = SceneManager::CreateGameObject("Lines", ownerObj->transform());
        auto* lhm = lines->AddComponent<LineHitManager>();
        GameObject* left = SceneManager::CreateGameObject("Left", lines->transform());
        left->transform()->SetPosition(kLeftHit);
        lhm->m_pointLeft = left->AddComponent<HitPoint>();
        gm->m_lineHitManager = lhm;
        gm->m_gameState = GameState::Playing;
        // The y lies 1 above the origin and the z is 5, so the move-attack test can tell the drop
        // to height -3 and the discarded z from a plain copy of this marker.
        gm->m_posMoveHandLeft = {-1.f, -2.f, 5.f};

        GameObject* go = SceneManager::CreateGameObject("Player");
        go->transform()->SetPosition(kOrigin);
        skin = SkeletonTemplates::AddPlayer(go);
        pc = go->AddComponent<PlayerController>();
        // One frame passes with the player already standing at kOrigin, before the owner is set
        // and before a test moves it.
        Run(kDt);
        pc->SetOwner(gm);
    }
    Vector3 Where() const { return pc->transform()->position(); }
    std::string Anim() const { return skin->skeletonAnimation()->AnimationName(); }

    GameManager* gm = nullptr;
    PlayerSkelHandle* skin = nullptr;
    PlayerController* pc = nullptr;
};

// Compares each component within a fixed tolerance, because a position reached by stepping frames
// need not equal its target bit for bit.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

}  // namespace

TEST_F(Controller, PressesDuringTheStartSequenceDoNotAttack) {
    // The presses that follow are swallowed: the state stays IdleStart and the player does not
    // move.
    pc->PlayAnimStart();
    pc->PlayPreIle();
    pc->AttackLeft(PlayerAnimState::AttackLeft);
    pc->AttackDouble();
    pc->MoveHold(LineIndex::LeftLine);
    EXPECT_EQ(skin->animState(), PlayerAnimState::IdleStart);
    ExpectNear(Where(), kOrigin);
    // The block lifts by itself with time: after 2.1 s the same AttackLeft call goes through.
    Run(2.1f);
    pc->AttackLeft(PlayerAnimState::AttackLeft);
    EXPECT_EQ(Anim(), "Attack_Left");
}

TEST_F(Controller, AttackSnapsBackToTheOriginUnlessAHoldIsOn) {
    pc->transform()->SetPosition({1, 1, 0});
    pc->AttackRight(PlayerAnimState::AttackRightHand);
    EXPECT_EQ(Anim(), "Attack_Right_Hand");
    // No frame runs between the attack and this check, so the snap has to happen inside the call
    // itself.
    ExpectNear(Where(), kOrigin);

    // False means a hold is still on. The attack then leaves the position alone, so the hold's
    // slide is not undone.
    gm->m_isDoneHold = false;
    pc->transform()->SetPosition({1, 1, 0});
    pc->AttackLeft(PlayerAnimState::AttackLeftGuitar);
    ExpectNear(Where(), {1, 1, 0});
}

TEST_F(Controller, MoveAttackStepsTowardsTheLaneAndDropsBackToTheOriginHeight) {
    pc->m_isMoveAttack = true;
    pc->AttackLeft(PlayerAnimState::AttackLeft);
    // The step to x = -1 takes about 0.1 s. The height is checked only after the further 0.15 s,
    // when the drop back to -3 has ended.
    Run(0.1f + kDt);
    EXPECT_NEAR(Where().x, -1.f, 1e-3);
    EXPECT_NEAR(Where().z, 0.f, 1e-4);  // the marker's z is dropped
    Run(0.15f);
    ExpectNear(Where(), {-1.f, kOrigin.y, 0});
}

TEST_F(Controller, HoldSlidesOverTheLaneAndReleaseComesBack) {
    // Only x comes from the hit point. The height is 1.2 above the origin, -3 + 1.2 = -1.8, not
    // the hit point's own -1.
    const Vector3 target{kLeftHit.x, kOrigin.y + 1.2f, 0};
    pc->MoveHold(LineIndex::LeftLine);
    EXPECT_EQ(Anim(), "Hold_Left");
    EXPECT_EQ(skin->GetHitTypeByState(), HitByType::Hold);
    Run(0.15f);
    ExpectNear(Where(), target);

    // Puts the player exactly on the target, where the slide is only checked to end near it.
    // HoldLeft must then not restart the animation, which would set the track time back from its
    // present value.
    pc->transform()->SetPosition(target);
    const float t = skin->skeletonAnimation()->state()->GetCurrent(0)->trackTime();
    pc->HoldLeft();  // already there: nothing
    EXPECT_FLOAT_EQ(skin->skeletonAnimation()->state()->GetCurrent(0)->trackTime(), t);

    pc->MoveCenter();
    EXPECT_EQ(Anim(), "Idle");
    // The return is a slide, not a snap: 0.05 s in, the player is still more than 0.1 above the
    // origin, and 0.15 s in all brings it home.
    Run(0.05f);
    EXPECT_GT(Where().y, kOrigin.y + 0.1f);  // still on its way
    Run(0.1f);
    ExpectNear(Where(), kOrigin);

    pc->MoveHold(LineIndex::Invalid);  // neither lane: back to the centre, already there
    EXPECT_EQ(Anim(), "Idle");
}

TEST_F(Controller, HoldsDoubleAndCentreNeedAPlayingLevel) {
    // With the level finished, neither call may start its animation or move the player, even after
    // time has passed.
    gm->m_gameState = GameState::Finish;
    pc->MoveHold(LineIndex::RightLine);
    pc->AttackDouble();
    Run(0.2f);
    EXPECT_NE(Anim(), "Hold_Right");
    EXPECT_NE(Anim(), "Attack_Double");
    ExpectNear(Where(), kOrigin);

    gm->m_gameState = GameState::Playing;
    // Starts away from the origin so that the return made by the double strike can be seen.
    pc->transform()->SetPosition({0.5f, -2.f, 0});
    pc->AttackDouble();
    EXPECT_EQ(Anim(), "Attack_Double");
    Run(0.15f);
    ExpectNear(Where(), kOrigin);
    Run(0.6f);
    EXPECT_EQ(Anim(), "Idle");  // back to idle when the double strike ends
}

TEST_F(Controller, LoseFallsTowardsTheLaneLastPressed) {
    // The lane is read at each PlayAnimLose call, so changing it between two calls on the same
    // controller changes the side of the fall.
    gm->m_lineCurrent = LineIndex::RightLine;
    pc->PlayAnimLose();
    EXPECT_EQ(Anim(), "Lose_Right");
    pc->GameOver();
    gm->m_lineCurrent = LineIndex::LeftLine;
    pc->PlayAnimLose();
    EXPECT_EQ(Anim(), "Lose_Left");
}
