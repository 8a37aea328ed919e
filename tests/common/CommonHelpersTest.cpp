/*
 * Checks the small helpers shared by the game code: object pools, component queries and copying,
 * object creation, enum helpers and delayed calls. Most tests use SceneFixture, which provides an
 * app and an empty scene and clears the static engine state afterwards. Objects are built by hand
 * or through MarkerPrefab, and Marker serves as the component to find and copy. Several tests run
 * frames on purpose, because destruction and delayed calls take effect only as frames pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/ComponentUtils.h"
#include "common/ExtenstionMethod.h"
#include "common/GameObjectHelper.h"
#include "common/PoolManager.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace {

// A component with one number and one string, so that copying can be checked for both kinds of
// field.
class Marker : public engine::Component {
public:
    int value = 0;
    std::string label;
    // ComponentUtils::AddComponent relies on this method to transfer the values. CopyField also
    // writes a log line, so the order of these calls is the order of lines that the copy test
    // expects.
    void CopyFieldsFrom(const Marker& other) {
        ComponentUtils::CopyField("value", value, other.value);
        ComponentUtils::CopyField("label", label, other.label);
    }
};
// A second component type, used where a query must pass over an object or a copy must be refused.
class Other : public engine::Component {};

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        // The scene needs no content, but it must be registered before it can be loaded by name,
        // and the objects created by the tests need an active scene.
        engine::SceneManager::RegisterScene("Game", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("Game");
    }
    void TearDown() override {
        // Prefabs, scenes and the clock are held in static state. Without this, a prefab
        // registered or a time scale set by one test would be seen by the next.
        engine::PrefabRegistry::Clear();
        engine::SceneManager::Shutdown();
        engine::Time::Reset();
    }
    static engine::Prefab MarkerPrefab(const std::string& name) {
        // The name is captured by value because the prefab is used after this function has
        // returned.
        return engine::Prefab{name, [name](engine::Transform* parent) {
                                  auto* go = engine::SceneManager::CreateGameObject(name, parent);
                                  go->AddComponent<Marker>();
                                  // A position other than zero lets the creation tests tell
                                  // whether a helper kept the prefab's position or replaced it.
                                  go->transform()->SetLocalPosition({5, 5, 0});
                                  return go;
                              }};
    }
    engine::App app;
};

using PoolManagerTest = SceneFixture;

TEST_F(PoolManagerTest, HandsOutInactiveInstancesGrowsWhenAllAreInUseAndKnowsOnlyItsNames) {
    auto* pool = engine::SceneManager::CreateGameObject("Pool")->AddComponent<PoolManager>();
    // Two instances are created up front, and the counts below start from there.
    pool->AddPool(MarkerPrefab("Tap"), 2);
    EXPECT_EQ(PoolManager::Instance(), pool);
    EXPECT_EQ(pool->CountOf("Tap"), 2u);
    // A name without a pool gives null; no pool is created on demand.
    EXPECT_EQ(pool->GetFreeObject("Lazer"), nullptr);

    auto* a = pool->GetFreeObject("Tap");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->activeSelf());             // the caller activates it
    EXPECT_EQ(pool->GetFreeObject("Tap"), a);  // still inactive: still free
    a->SetActive(true);
    auto* b = pool->GetFreeObject("Tap");
    b->SetActive(true);
    EXPECT_NE(a, b);
    auto* c = pool->GetFreeObject("Tap");  // all in use: one more
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(pool->CountOf("Tap"), 3u);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);

    // Deactivating is all it takes to return an instance. With b and c active, a is the only free
    // one.
    a->SetActive(false);  // back in the pool
    c->SetActive(true);
    EXPECT_EQ(pool->GetFreeObject("Tap"), a);

    engine::Destroy(a);  // destroyed by someone else: dropped, never handed out
    // Destroy takes effect as the frame ends, so a frame has to pass before the pool can notice
    // the loss.
    app.Frame(0.016f);
    auto* d = pool->GetFreeObject("Tap");
    ASSERT_NE(d, nullptr);
    // Dropping a leaves b and c, both in use, so the pool makes a new instance and the count is 3
    // again, not 4.
    EXPECT_EQ(pool->CountOf("Tap"), 3u);

    // Adding a pool by name takes the prefab from the registry, so it must be registered first; an
    // unregistered name returns false.
    engine::PrefabRegistry::Register(MarkerPrefab("Bonus"));
    EXPECT_TRUE(pool->AddPool("Bonus", 1));
    EXPECT_FALSE(pool->AddPool("Nothing", 1));
    EXPECT_NE(pool->GetFreeObject("Bonus"), nullptr);

    auto pools = nlohmann::json::parse(R"([{"name":"Bonus","count":2},{"name":"Nothing","count":1},{"count":3},7])");
    // Only the first of the four entries counts: the second names no registered prefab, the third
    // has no name and the last is not an object.
    EXPECT_EQ(pool->AddPools(pools), 1);
    // One instance from the earlier call plus two from the list; adding to an existing pool
    // enlarges it.
    EXPECT_EQ(pool->CountOf("Bonus"), 3u);
}

using ComponentUtilsTest = SceneFixture;

// The tree is root with c1, c2 and c3, and g below c2. All carry a Marker except c2, and c3 is
// inactive. The root has a Marker too, so a query that included its starting object would return
// one too many.
TEST_F(ComponentUtilsTest, ChildQueriesNeverIncludeTheObjectItselfAndRespectInactive) {
    auto* root = engine::SceneManager::CreateGameObject("root");
    root->AddComponent<Marker>();
    auto* c1 = engine::SceneManager::CreateGameObject("c1", root->transform());
    auto* m1 = c1->AddComponent<Marker>();
    auto* c2 = engine::SceneManager::CreateGameObject("c2", root->transform());
    c2->AddComponent<Other>();
    auto* c3 = engine::SceneManager::CreateGameObject("c3", root->transform());
    auto* m3 = c3->AddComponent<Marker>();
    auto* g = engine::SceneManager::CreateGameObject("g", c2->transform());
    auto* mg = g->AddComponent<Marker>();
    c3->SetActive(false);

    EXPECT_EQ(ComponentUtils::GetChildComponents<Marker>(root, false), (std::vector<Marker*>{m1, mg}));
    // The order is depth first: mg, below the second child, comes before m3 on the third.
    EXPECT_EQ(ComponentUtils::GetChildComponents<Marker>(root, true), (std::vector<Marker*>{m1, mg, m3}));
    // Only direct children are looked at, so mg is missing, and the inactive c3 is included
    // without being asked for.
    EXPECT_EQ(ComponentUtils::GetFirstChildComponents<Marker>(root->transform()), (std::vector<Marker*>{m1, m3}));
    std::vector<Marker*> visited;
    GameObjectHelper::GetComponentChild<Marker>(root->transform(), [&](Marker* m) { visited.push_back(m); });
    EXPECT_EQ(visited, (std::vector<Marker*>{m1, m3}));
}

TEST_F(ComponentUtilsTest, RemoveAllChildsNowOrAtTheEndOfTheFrame) {
    auto* empty = engine::SceneManager::CreateGameObject("empty");
    // Neither an object without children nor a null pointer may cause a crash.
    ComponentUtils::RemoveAllChilds(empty, true);
    ComponentUtils::RemoveAllChilds(static_cast<engine::GameObject*>(nullptr), true);

    auto* root = engine::SceneManager::CreateGameObject("root");
    for (const char* n : {"a", "b", "c"}) engine::SceneManager::CreateGameObject(n, root->transform());
    ComponentUtils::RemoveAllChilds(root, false);
    // With false the children are only marked for destruction and still count until the frame has
    // run.
    EXPECT_EQ(root->transform()->childCount(), 3);
    app.Frame(0.016f);
    EXPECT_EQ(root->transform()->childCount(), 0);

    for (const char* n : {"a", "b"}) engine::SceneManager::CreateGameObject(n, root->transform());
    // With true they are gone when the call returns, so no frame is needed.
    ComponentUtils::RemoveAllChilds(root->transform(), true);
    EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(ComponentUtilsTest, AddComponentCopiesFieldsWithLogLinesOrRefusesAnotherType) {
    std::vector<std::string> lines;
    int h = engine::Log::AddListener([&](engine::Log::Level, const std::string& m) { lines.push_back(m); });
    auto* src = engine::SceneManager::CreateGameObject("src")->AddComponent<Marker>();
    src->value = 7;
    src->label = "x";
    auto* dst = engine::SceneManager::CreateGameObject("dst");
    // Source and requested type differ, so nothing is copied and null is returned. The listener is
    // already active, and the exact list below shows that the refusal writes no line.
    EXPECT_EQ(ComponentUtils::AddComponent<Other>(dst, src), nullptr);
    auto* copy = ComponentUtils::AddComponent<Marker>(dst, src);
    // Removed before the ASSERT, which can leave the test early while the listener still refers to
    // the local list.
    engine::Log::RemoveListener(h);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->value, 7);
    EXPECT_EQ(copy->label, "x");
    EXPECT_EQ(lines, (std::vector<std::string>{"Copy Field = value - value = 7", "Copy Field = label - value = x"}));
}

using GameObjectHelperTest = SceneFixture;

TEST_F(GameObjectHelperTest, CreatePlacesCopiesAndTransformTouches) {
    auto* parent = engine::SceneManager::CreateGameObject("parent");
    // Moving the parent away from the origin makes local and world positions differ, so the checks
    // below cannot confuse them.
    parent->transform()->SetPosition({10, 0, 0});
    // Coordinates given to Create replace the prefab's own position of 5, 5, 0.
    auto* atWorld = GameObjectHelper::Create(MarkerPrefab("m"), 1, 2, 3);
    EXPECT_EQ(atWorld->transform()->position(), (engine::Vector3{1, 2, 3}));
    // With a parent instead of coordinates, the local position is set to zero, whereas CreateUI
    // below keeps the prefab's.
    auto* child = GameObjectHelper::Create(MarkerPrefab("m"), parent->transform());
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    EXPECT_EQ(child->transform()->localPosition(), (engine::Vector3{0, 0, 0}));
    auto* ui = GameObjectHelper::CreateUI(MarkerPrefab("m"), parent->transform());
    EXPECT_EQ(ui->transform()->localPosition(), (engine::Vector3{5, 5, 0}));
    // An empty prefab has nothing to build, so the result is null.
    EXPECT_EQ(GameObjectHelper::Create(engine::Prefab{}, parent->transform()), nullptr);

    child->transform()->SetLocalScale({2, 2, 4});
    // Only x and y are replaced. The z scale of 4 was chosen to differ so that a change to it
    // would show.
    GameObjectHelper::SetScaleXY(child->transform(), -0.5f);
    EXPECT_EQ(child->transform()->localScale(), (engine::Vector3{-0.5f, -0.5f, 4}));
    EXPECT_TRUE(GameObjectHelper::LeftDir(child->transform()));
    EXPECT_FALSE(GameObjectHelper::LeftDir(parent->transform()));

    // SetAlpha needs no engine component, just a type with color() and SetColor(), so a local
    // struct is enough to test it.
    struct Tinted {
        engine::Color c{0.1f, 0.2f, 0.3f, 1};
        engine::Color color() const { return c; }
        void SetColor(engine::Color v) { c = v; }
    } image;
    GameObjectHelper::SetAlpha(&image, 0.25f);
    EXPECT_EQ(image.c, (engine::Color{0.1f, 0.2f, 0.3f, 0.25f}));
}

TEST(ExtenstionMethodTest, ShopKindsAndTheTutorialOrder) {
    // Runs one value past each end of the shop range: 4 to 7 are shop kinds, 3 and 8 are not.
    for (int v = 0; v <= 8; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ExtenstionMethod::IsShop(static_cast<ButtonType>(v)), v >= 4 && v <= 7);
    }
    EXPECT_TRUE(ExtenstionMethod::IsShopStruments(ButtonType::ShopInstruments));
    EXPECT_TRUE(ExtenstionMethod::IsNone(static_cast<LineIndex>(-1)));
    EXPECT_FALSE(ExtenstionMethod::IsNone(LineIndex::LeftLine));
    EXPECT_TRUE(ExtenstionMethod::IsLevel(static_cast<UnlockByType>(4)));
    EXPECT_FALSE(ExtenstionMethod::IsLevel(static_cast<UnlockByType>(3)));
    // The two names differ by two letters but test different states: an item that is already
    // unlocked satisfies only the first.
    EXPECT_TRUE(ExtenstionMethod::IsUnLocked(GhitarItemState::Unlocked));
    EXPECT_FALSE(ExtenstionMethod::IsUnLock(GhitarItemState::Unlocked));

    std::vector<TutorialType> order;
    // Follows the chain until Finish, as a caller would. The loop ends only because Hold leads to
    // Finish, so a new step must keep the chain unbroken.
    for (TutorialType t = TutorialType::TapLeft; t != TutorialType::Finish; t = ExtenstionMethod::NextType(t))
        order.push_back(t);
    using T = TutorialType;
    EXPECT_EQ(order, (std::vector<T>{T::TapLeft, T::DoubleTap, T::TapRight, T::Tap, T::Hold}));
    // Values outside the chain, Finish included, lead back to the first step, so a caller has to
    // check for Finish before asking for the next type.
    for (T other : {T::Power, T::Finish, static_cast<T>(42)}) EXPECT_EQ(ExtenstionMethod::NextType(other), T::TapLeft);
}

}  // namespace

namespace {

class DelayCallTest : public SceneFixture {
protected:
    // Pending delayed calls refer to the test's local variables and to objects in the scene, so
    // they are killed before the base class removes the scene.
    void TearDown() override {
        engine::Tweens::KillAll();
        SceneFixture::TearDown();
    }
};

TEST_F(DelayCallTest, ZeroDelayRunsAtOnceKillingTheObjectsTweensCancelsAndTimeScaleCounts) {
    auto* go = engine::SceneManager::CreateGameObject("owner");
    int now = 0, later = 0, cancelled = 0, orphan = 0;
    engine::Tween t0 = GameObjectHelper::DelayCall(go, 0, [&] { ++now; });
    // A delay of zero or less runs the callback inside the call, and the tween handed back is
    // already inactive.
    EXPECT_EQ(now, 1);  // before returning
    EXPECT_FALSE(t0.IsActive());
    GameObjectHelper::DelayCall(go, -1, [&] { ++now; });
    EXPECT_EQ(now, 2);

    engine::Tween t = GameObjectHelper::DelayCall(go, 0.5f, [&] { ++later; });
    EXPECT_TRUE(t.IsActive());
    app.RunFrames(20, 0.02f);  // 0.4 s
    EXPECT_EQ(later, 0);
    // Delays follow scaled time: these 20 frames add nothing, so the total stays at 0.4 s.
    engine::Time::SetTimeScale(0);
    app.RunFrames(20, 0.02f);  // scaled time stands still
    EXPECT_EQ(later, 0);
    engine::Time::SetTimeScale(1);
    // Ten more frames bring the total to 0.6 s, past the 0.5 s delay, and the callback has run
    // exactly once.
    app.RunFrames(10, 0.02f);
    EXPECT_EQ(later, 1);

    GameObjectHelper::DelayCall(go, 0.1f, [&] { ++cancelled; });
    // Delayed calls belong to their object, so killing its tweens cancels them before they are
    // due.
    GameObjectHelper::KillTweens(go);
    auto* other = engine::SceneManager::CreateGameObject("other");
    GameObjectHelper::DelayCall(other, 0.1f, [&] { ++orphan; });
    // Destroying the owner must cancel its call too. The 0.4 s that follow are well past both
    // delays of 0.1 s.
    engine::Destroy(other);
    app.RunFrames(20, 0.02f);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(orphan, 0);
}

}  // namespace
