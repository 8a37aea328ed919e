#include "LevelFixture.h"

#include "engine/core/Prefab.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

using EffectTemplatesTest = LevelFixture;

// Obstacles only create these and place them: an effect made per use must start its run
// by itself, or its skeleton rests in the invisible setup pose.
TEST_F(EffectTemplatesTest, EffectsMadePerUsePlayTheirRunAtOnce) {
    Load({Tap(10.f, 0)});
    Frames(1);
    for (const char* name : {"EffectDoubleHit", "FxEnemyExpolosion", "FxHitEnemyBonusGem", "FxHitEnemyBonusScore"}) {
        SCOPED_TRACE(name);
        engine::GameObject* go = engine::Instantiate(engine::PrefabRegistry::Get(name));
        ASSERT_NE(go, nullptr);
        Frames(2);
        auto* skel = go->GetComponent<engine::SkeletonAnimation>();
        ASSERT_NE(skel, nullptr);
        EXPECT_EQ(skel->AnimationName(), "animation");
    }
}

// A Perfect's flight carries a trail: its skeleton keeps looping until the flight ends.
TEST_F(EffectTemplatesTest, TrailsLoopTheirSkeletonThroughTheFlight) {
    Load({Tap(10.f, 0)});
    Frames(1);
    for (const char* name : {"FxTrailLeft", "FxTrailRight"}) {
        SCOPED_TRACE(name);
        engine::GameObject* go = engine::Instantiate(engine::PrefabRegistry::Get(name));
        ASSERT_NE(go, nullptr);
        Frames(90);
        auto* skel = go->GetComponent<engine::SkeletonAnimation>();
        ASSERT_NE(skel, nullptr);
        EXPECT_TRUE(go->activeSelf());
        EXPECT_EQ(skel->AnimationName(), "animation");
    }
}

}  // namespace
