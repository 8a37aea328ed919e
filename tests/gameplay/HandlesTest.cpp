/*
 * Plays animations through the skeleton handles of the character, obstacles and effects, and
 * through the PlayerController that sits on top of the character's handle. The tests build their
 * object with SkeletonTemplates, ask for a state, then advance time with Run and read back the
 * animation name and the remembered state. Follow-up animations come from completed tracks or
 * elapsed time, so the durations passed to Run decide which phase a check sees. Guitar changes
 * reach the character through the global EventHanlder events or from the stored user data at its
 * start.
 */
#include <gtest/gtest.h>

#include "CharacterFixture.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/storage/AppPaths.h"
#include "gameplay/EffectSkelHandle.h"
#include "gameplay/EffectTimeToLive.h"
#include "gameplay/EventHanlder.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerSkelHandle.h"
#include "gameplay/SkeletonHandle.h"
#include "gameplay/SkeletonTemplates.h"

using namespace engine;

namespace {

class Handles : public CharacterFixture {
protected:
    PlayerSkelHandle* MakePlayer() {
        GameObject* go = SceneManager::CreateGameObject("Player");
        auto* h = SkeletonTemplates::AddPlayer(go);
        // ASSERT_TRUE can't be used in a function that returns a value, so a failed creation is
        // recorded here and the null still reaches the caller.
        EXPECT_TRUE(h);
        return h;
    }
};

}  // namespace

TEST_F(Handles, CharacterPlaysListedStatesAndReturnsToIdle) {
    PlayerSkelHandle* h = MakePlayer();
    Run(kDt);
    h->PlayStateAnim(PlayerAnimState::AttackLeftGuitar);
    EXPECT_EQ(h->skeletonAnimation()->AnimationName(), "Attack_Left_Guitar");
    EXPECT_EQ(h->GetHitTypeByState(), HitByType::Guitar);
    EXPECT_TRUE(h->AnimationIsRunning());

    // Pressing again mid-swing does not restart the swing.
    Run(0.1f);
    const float t = h->skeletonAnimation()->state()->GetCurrent(0)->trackTime();
    h->PlayStateAnim(PlayerAnimState::AttackLeftGuitar);
    // An unchanged track time shows the swing went on; a restart would have put it back to 0.
    EXPECT_FLOAT_EQ(h->skeletonAnimation()->state()->GetCurrent(0)->trackTime(), t);

    Run(0.5f);  // the swing completes; the guitar idle facing that lane follows
    EXPECT_EQ(h->skeletonAnimation()->AnimationName(), "Idle_Left_Guitar");
    EXPECT_EQ(h->animState(), PlayerAnimState::IdleLeftGuitar);

    // Unlike the guitar swing, a kick ends in the plain idle, which faces neither lane.
    h->PlayStateAnim(PlayerAnimState::AttackRightKick);
    Run(0.6f);
    EXPECT_EQ(h->skeletonAnimation()->AnimationName(), "Idle");

    // A state with no entry changes nothing, not even the remembered state.
    h->m_listPlayerAnimInfo.pop_back();  // Power
    // The entry just popped is Power only because it stands last in the list; after a reorder this
    // test would drop some other state.
    h->PlayStateAnim(PlayerAnimState::Power);
    EXPECT_EQ(h->animState(), PlayerAnimState::Idle);
    EXPECT_EQ(h->skeletonAnimation()->AnimationName(), "Idle");
}

TEST_F(Handles, HitTypeFollowsTheStateLastPlayed) {
    PlayerSkelHandle* h = MakePlayer();
    struct Case {
        PlayerAnimState state;
        HitByType type;
    };
    // No frame runs between the cases, so the hit type has to follow the request at once, even
    // while the previous attack is unfinished. Attacks that name no limb or guitar give Invalid.
    for (auto c : {Case{PlayerAnimState::AttackRightGuitar, HitByType::Guitar},
                   {PlayerAnimState::AttackLeftHand, HitByType::Hand},
                   {PlayerAnimState::AttackRightHand, HitByType::Hand},
                   {PlayerAnimState::AttackLeftKick, HitByType::Kick},
                   {PlayerAnimState::HoldRight, HitByType::Hold},
                   {PlayerAnimState::HoldLeft, HitByType::Hold},
                   {PlayerAnimState::AttackLeft, HitByType::Invalid},
                   {PlayerAnimState::AttackDouble, HitByType::Invalid}}) {
        h->PlayStateAnim(c.state);
        EXPECT_EQ(h->GetHitTypeByState(), c.type) << static_cast<int>(c.state);
    }
}

TEST_F(Handles, GuitarIdPicksTheSkinClampedToTheList) {
    PlayerSkelHandle* h = MakePlayer();
    Run(kDt);
    auto* skel = h->skeletonAnimation()->skeleton();
    EXPECT_EQ(skel->skinName(), "Ghitar1");  // no guitar in use: the first
    struct Case {
        int id;
        const char* skin;
    };
    // Ids 1 to 10 name their own skin, and anything outside is pulled to the nearest end: 11 gives
    // Ghitar10, while 0 and -5 give Ghitar1.
    for (auto c : {Case{3, "Ghitar3"}, {0, "Ghitar1"}, {10, "Ghitar10"}, {11, "Ghitar10"}, {-5, "Ghitar1"}}) {
        EventHanlder::OnGhitarChanged(std::make_shared<GhitarItemInfo>(c.id, GhitarItemState::Unlocked, true));
        EXPECT_EQ(skel->skinName(), c.skin) << c.id;
    }
    // A null item counts as no guitar, so the character falls back to the first skin.
    EventHanlder::OnGhitarChanged(nullptr);
    EXPECT_EQ(skel->skinName(), "Ghitar1");

    // A changed skin shows its own guitar right away (slots back to the setup pose).
    EventHanlder::OnGhitarChanged(std::make_shared<GhitarItemInfo>(2, GhitarItemState::Unlocked, true));
    const int body = skel->data().FindSlot("guitarBody");
    // Compares the attachment itself, because the skin name could already be right while the slot
    // still showed the previous guitar.
    EXPECT_EQ(skel->GetAttachment(body, skel->slots()[body].attachment),
              skel->data().FindSkin("Ghitar2")->Find(body, "guitarBody"));

    // Destroyed characters no longer listen.
    DestroyImmediate(h->gameObject());
    // Nothing is expected afterwards: the raise itself is the check, since a handler still bound
    // to the destroyed character would work on a dead object.
    EventHanlder::OnGhitarChanged(std::make_shared<GhitarItemInfo>(4, GhitarItemState::Unlocked, true));
}

TEST_F(Handles, ObstacleMovesFromScaredStartToItsLoopAndRestartsStates) {
    GameObject* go = SceneManager::CreateGameObject("Obstacle2");
    SkeletonHandle* h = SkeletonTemplates::AddObstacle(go, "Obstacle2");
    ASSERT_TRUE(h);
    Run(kDt);
    h->PlayAnimNormal();
    EXPECT_EQ(h->stateCurrent(), AnimState::Normal);
    // Scary has two parts: Pre_Scary plays once, then the handle moves on to Scary_Loop by itself
    // and updates its state to match.
    h->PlayAnimScary();
    EXPECT_EQ(h->skeletonAnimation()->AnimationName(), "Pre_Scary");
    Run(0.5f);
    EXPECT_EQ(h->skeletonAnimation()->AnimationName(), "Scary_Loop");
    EXPECT_EQ(h->stateCurrent(), AnimState::ScaryLoop);

    h->PlayAnimDamage();
    // Moves the track away from 0, so the near-zero time checked below can only come from the
    // restart.
    Run(0.2f);
    h->PlayAnimDamage();  // obstacles always restart
    EXPECT_NEAR(h->skeletonAnimation()->state()->GetCurrent(0)->trackTime(), 0, 1e-6);

    h->ChangeSkin("right");
    EXPECT_EQ(h->skeletonAnimation()->skeleton()->skinName(), "right");
    // An unknown skin name is ignored and the current skin stays.
    h->ChangeSkin("nonexistent");
    EXPECT_EQ(h->skeletonAnimation()->skeleton()->skinName(), "right");
    h->StopAnim();
    EXPECT_EQ(h->skeletonAnimation()->AnimationName(), "");
}

TEST_F(Handles, EffectDeactivatesWhenDoneAndTheTimeToLiveCoversLaterLives) {
    GameObject* go = SceneManager::CreateGameObject("FxHit");
    EffectSkelHandle* fx = SkeletonTemplates::AddEffect(go, "FxHit");
    ASSERT_TRUE(fx);
    auto* ttl = go->GetComponent<EffectTimeToLive>();
    Run(kDt);
    fx->PlayEffect();
    EXPECT_TRUE(fx->AnimationIsRunning());
    EXPECT_EQ(fx->skeletonAnimation()->AnimationName(), "animation");
    Run(0.45f);  // completes within its 0.4 s and deactivates its object
    EXPECT_FALSE(go->activeSelf());

    // Back from the pool: it no longer hears its events, so the time-to-live retires it.
    go->SetActive(true);
    // The counter has to start over with each activation; time left from the first life would
    // retire the reused effect too early.
    EXPECT_EQ(ttl->countTime, 0);
    fx->PlayEffect();
    EXPECT_FALSE(fx->AnimationIsRunning());
    // The animation's 0.4 s are over, yet the object stays active because its completion is no
    // longer heard. The time-to-live ends it between 0.45 s and 0.55 s.
    Run(0.45f);
    EXPECT_TRUE(go->activeSelf());
    Run(0.1f);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(Handles, ControllerStartSequenceAndPowerBlockActions) {
    GameObject* go = SceneManager::CreateGameObject("Player");
    // Set before the first frame, because the controller takes its origin from where the object
    // stands when it starts.
    go->transform()->SetPosition({0, -3, 0});
    PlayerSkelHandle* skin = SkeletonTemplates::AddPlayer(go);
    auto* pc = go->AddComponent<PlayerController>();
    Run(kDt);
    EXPECT_EQ(pc->m_playerSkelHandle, skin);
    EXPECT_EQ(pc->posOrigin(), Vector3(0, -3, 0));

    pc->PlayAnimStart();
    EXPECT_TRUE(pc->_preIdleing);
    EXPECT_EQ(skin->animState(), PlayerAnimState::IdleStart);
    // Only schedules the next steps: the state stays IdleStart for now, is Pre_Idle after 1.55 s
    // and Idle by 2.05 s, when `_preIdleing` is cleared too.
    pc->PlayPreIle();
    pc->PlayAnimWin();  // ignored while starting
    EXPECT_EQ(skin->animState(), PlayerAnimState::IdleStart);
    Run(1.55f);
    EXPECT_EQ(skin->animState(), PlayerAnimState::Pre_Idle);
    EXPECT_TRUE(pc->_preIdleing);
    Run(0.5f);
    EXPECT_FALSE(pc->_preIdleing);
    EXPECT_EQ(skin->animState(), PlayerAnimState::Idle);

    // Moves the character off its origin, so that the power move's return to it can be seen.
    go->transform()->SetPosition({1, 1, 0});
    pc->PlayAnimPower();
    EXPECT_EQ(go->transform()->position(), Vector3(0, -3, 0));
    EXPECT_EQ(skin->animState(), PlayerAnimState::Power);
    pc->PlayAnimLose();  // a lose during the power move leaves the power animation
    pc->PlayAnimIdle();
    EXPECT_EQ(skin->animState(), PlayerAnimState::Power);
    // Long enough for the power move to end and clear `_isPower`; from then on a lose is accepted
    // again.
    Run(1.45f);
    EXPECT_FALSE(pc->_isPower);
    pc->PlayAnimLose();  // no owner: the left fall
    EXPECT_EQ(skin->animState(), PlayerAnimState::LoseLeft);

    pc->PlayAnimStart();
    pc->PlayPreIle();
    pc->GameOver();  // cancels the pending start sequence
    // The flag drops within the GameOver call, without waiting for a frame.
    EXPECT_FALSE(pc->_preIdleing);
    Run(2.5f);
    EXPECT_EQ(skin->animState(), PlayerAnimState::Idle);
}

TEST_F(Handles, CharacterStartsInTheGuitarThePlayerUses) {
    // Stored before the character exists: no OnGhitarChanged is raised here, so the skin can only
    // come from the user data read as the character starts.
    UserDataHelper::UserData().AddOrUpdateItemInfo(
        std::make_shared<GhitarItemInfo>(5, GhitarItemState::Unlocked, true));
    PlayerSkelHandle* h = MakePlayer();
    Run(kDt);
    EXPECT_EQ(h->skeletonAnimation()->skeleton()->skinName(), "Ghitar5");
}
