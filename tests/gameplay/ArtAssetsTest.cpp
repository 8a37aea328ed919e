/*
 * Checks that the skeleton art holds the names, animations, skins and shapes the game relies on.
 * Tests look up a template by name, load its skeleton through the cache and inspect the data;
 * VisibleVertices goes further, posing an animation at a given time and counting the vertices that
 * can be seen. The fixture points the asset folder at the test assets before each test, so
 * anything that loads art must run inside it. Looks are judged by numbers such as point counts and
 * durations, not by comparing images.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDataCache.h"
#include "engine/skeleton/SkeletonGeometry.h"
#include "engine/storage/AppPaths.h"
#include "gameplay/SkeletonTemplates.h"

using namespace engine;

namespace {

class ArtAssets : public testing::Test {
protected:
    void SetUp() override { AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR); }
    // Undone after each test so that later tests in the same process do not inherit this folder.
    void TearDown() override { AppPaths::Reset(); }
};

// Vertices drawn with any visible colour at `time` into `name`.
size_t VisibleVertices(const std::shared_ptr<const SkeletonData>& data, const std::string& name, float time) {
    // A new skeleton and state for each call keep one measurement's pose out of the next; only the
    // constant data is shared.
    Skeleton sk(data);
    AnimationState state(data);
    state.SetAnimation(0, name, false);
    state.Update(time);
    // The order matters: the setup pose would wipe the animation if it came after Apply, and world
    // transforms must be worked out from the finished pose.
    sk.SetToSetupPose();
    state.Apply(sk);
    sk.UpdateWorldTransform();
    SkeletonGeometry g;
    g.Append(sk, Affine2{});
    size_t n = 0;
    // Each comparison adds 1 or 0. The limit of 0.02 is about 5 on a 0 to 255 scale, so a nearly
    // faded vertex counts as unseen.
    for (const auto& b : g.batches)
        for (const auto& v : b.vertices) n += v.color.a > 0.02f;
    return n;
}

}  // namespace

TEST_F(ArtAssets, EveryTemplateTheGameNamesHasALook) {
    // These strings are the lookup keys, odd spellings included; correcting one here alone would
    // make the search below fail.
    const std::set<std::string> wanted = {"Player",
                                          "Obstacle0",
                                          "Obstacle1",
                                          "ObstacleNewLeft1",
                                          "ObstacleNewLeft2",
                                          "ObstacleNewRight1",
                                          "ObstacleNewRight2",
                                          "Obstacle2",
                                          "LazerEnemyLeft",
                                          "LazerEnemyRight",
                                          "EnemyBonusScore",
                                          "EnemyBonusGem",
                                          "FxHit",
                                          "EffectHandHit",
                                          "EffectKickHit",
                                          "EffectDoubleHit",
                                          "LightLoseEffect",
                                          "FxTrailLeft",
                                          "FxTrailRight",
                                          "FxEnemyExpolosion",
                                          "FxHitEnemyBonusGem",
                                          "FxHitEnemyBonusScore",
                                          "PerfectEfffect"};
    const auto names = SkeletonTemplates::Names();
    // Checks one direction only: the table may hold further templates, and the loop below covers
    // those as well.
    for (const auto& w : wanted) EXPECT_NE(std::find(names.begin(), names.end(), w), names.end()) << w;

    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto* e = SkeletonTemplates::Find(name);
        // Stops the test on a missing entry, because the pointer is dereferenced right after.
        ASSERT_TRUE(e);
        auto data = SkeletonDataCache::Load(e->skeleton);
        ASSERT_TRUE(data) << e->skeleton;
        // A list that a template does not use is simply empty, so its loop checks nothing.
        for (const auto& a : e->player) EXPECT_TRUE(data->FindAnimation(a.m_animName)) << a.m_animName;
        for (const auto& a : e->obstacle) EXPECT_TRUE(data->FindAnimation(a.m_animName)) << a.m_animName;
        for (const auto& a : e->effect) EXPECT_TRUE(data->FindAnimation(a.m_animName)) << a.m_animName;
        for (const auto& a : e->perfect) EXPECT_TRUE(data->FindAnimation(a)) << a;
        for (const auto& s : e->skins) EXPECT_TRUE(data->FindSkin(s)) << s;
    }
}

TEST_F(ArtAssets, CharacterHasEveryStateAndTenGuitars) {
    const auto* player = SkeletonTemplates::Find("Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->skins.size(), 10u);
    // A set, so several animations may share one state and the count below is of distinct states.
    std::set<PlayerAnimState> states;
    for (const auto& a : player->player) {
        EXPECT_NE(a.m_animState, PlayerAnimState::Invalid) << a.m_animName;
        states.insert(a.m_animState);
    }
    EXPECT_EQ(states.size(), 21u);  // every state but Invalid
    // The return-to-idle rule reads these names.
    auto data = SkeletonDataCache::Load(player->skeleton);
    for (const char* n : {"Attack_Left_Guitar", "Attack_Right_Guitar", "Attack_Right_Hand", "Attack_Left_Hand",
                          "Attack_Right_Kick", "Attack_Left_Kick", "Attack_Double", "Attack_Left", "Attack_Right"})
        EXPECT_TRUE(data->FindAnimation(n)) << n;
    // Each guitar looks different: its body is its own shape.
    std::set<size_t> outlines;
    // Folds the body's point count and red value into one number: 12 points with red 0.5 give 12 x
    // 1000 + 127 = 12127. With red between 0 and 1 the second part stays at or below 255 and
    // cannot run into the next thousand. Two guitars count as the same only when both values
    // match, so the set must end up with ten entries.
    const int body = data->FindSlot("guitarBody");
    for (const auto& s : player->skins)
        outlines.insert(data->FindSkin(s)->Find(body, "guitarBody")->points.size() * 1000 +
                        static_cast<size_t>(data->FindSkin(s)->Find(body, "guitarBody")->fill.r * 255));
    EXPECT_EQ(outlines.size(), 10u);
}

TEST_F(ArtAssets, ObstaclesHaveTheFiveStates) {
    for (const char* name :
         {"Obstacle0", "Obstacle1", "ObstacleNewLeft1", "ObstacleNewLeft2", "ObstacleNewRight1", "ObstacleNewRight2",
          "Obstacle2", "LazerEnemyLeft", "LazerEnemyRight", "EnemyBonusScore", "EnemyBonusGem"}) {
        SCOPED_TRACE(name);
        std::set<AnimState> states;
        for (const auto& a : SkeletonTemplates::Find(name)->obstacle) states.insert(a.m_animState);
        // Comparing whole sets makes an extra state fail as well as a missing one, while several
        // animations for one state are fine.
        EXPECT_EQ(states, (std::set<AnimState>{AnimState::Normal, AnimState::Damage, AnimState::PreScary,
                                               AnimState::ScaryLoop, AnimState::Lose}));
        // Starts false so that an obstacle without this state fails. If several entries have it,
        // the last one decides.
        bool preScary = false;
        for (const auto& a : SkeletonTemplates::Find(name)->obstacle)
            if (a.m_animState == AnimState::PreScary) preScary = a.m_animName == "Pre_Scary" && !a.m_isLoop;
        EXPECT_TRUE(preScary) << "the scared start must be the one-shot \"Pre_Scary\"";
    }
}

TEST_F(ArtAssets, EffectsRestInvisibleAndEndInvisible) {
    // A pooled effect that stays active after its run must show nothing.
    for (const char* name : {"FxHit", "EffectHandHit", "EffectKickHit", "EffectDoubleHit", "LightLoseEffect",
                             "FxEnemyExpolosion", "FxHitEnemyBonusGem", "FxHitEnemyBonusScore"}) {
        SCOPED_TRACE(name);
        auto data = SkeletonDataCache::Load(SkeletonTemplates::Find(name)->skeleton);
        ASSERT_TRUE(data);
        EXPECT_EQ(VisibleVertices(data, "none", 0), 0u);
        const float d = data->FindAnimation("animation")->duration();
        // Looks partway through the run; without this, an effect that never draws anything would
        // pass both invisible checks.
        EXPECT_GT(VisibleVertices(data, "animation", d * 0.3f), 0u);
        EXPECT_EQ(VisibleVertices(data, "animation", d + 0.1f), 0u);
        // The time-to-live retires an unheard effect after 0.5 s, so the hit flashes fit in it.
        if (std::string(name) != "LightLoseEffect") {
            EXPECT_LE(d, 0.5f);
        }
    }
    const auto* perfect = SkeletonTemplates::Find("PerfectEfffect");
    ASSERT_EQ(perfect->perfect.size(), 4u);
    auto data = SkeletonDataCache::Load(perfect->skeleton);
    // Starting at zero makes the first burst show at least one vertex. Each later one must then
    // beat the one before it, so the order of the template's list matters.
    size_t last = 0;
    for (const auto& a : perfect->perfect) {
        // Bigger streaks, bigger bursts; each fits in the half second before the burst is destroyed.
        const size_t n = VisibleVertices(data, a, 0.1f);
        EXPECT_GT(n, last) << a;
        last = n;
        EXPECT_LE(data->FindAnimation(a)->duration(), 0.5f);
    }
}

TEST_F(ArtAssets, LanesDifferInShapeNotOnlyColour) {
    // Left-lane creatures are angular polygons, right-lane ones round: compare the body outlines'
    // corner counts (circles are drawn with many points).
    auto corners = [](const char* name) {
        // Counts the points of the default skin's "body" attachment in the "body" slot, so a lane
        // creature must keep its outline under those names.
        auto data = SkeletonDataCache::Load(SkeletonTemplates::Find(name)->skeleton);
        const int slot = data->FindSlot("body");
        return data->DefaultSkin()->Find(slot, "body")->points.size();
    };
    // At most 10 points on the left against at least 24 on the right leaves a wide gap, so no
    // outline can pass as both.
    for (const char* left : {"Obstacle0", "ObstacleNewLeft1", "ObstacleNewLeft2", "LazerEnemyLeft"})
        EXPECT_LE(corners(left), 10u) << left;
    for (const char* right : {"Obstacle1", "ObstacleNewRight1", "ObstacleNewRight2", "LazerEnemyRight"})
        EXPECT_GE(corners(right), 24u) << right;
}
