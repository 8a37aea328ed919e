/*
 * Checks what outlives a frame, a reparenting or a scene load. References are held across
 * destruction and reuse, and must read empty exactly when their target is gone. Destruction and
 * scene loads are requested first and take effect at the end of a frame, so these tests look at
 * the state both before and after app.Frame. The remaining tests cover transform hierarchies,
 * prefabs built by name, and the split between scaled and unscaled time.
 */
#include "CoreFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

TEST_F(CoreTest, RefReadsEmptyAfterDestroyEvenWhenTheSlotIsReused) {
    GameObject* a = scene().CreateGameObject("a");
    auto* comp = a->AddComponent<Journal>(&log, "x");
    Ref<GameObject> ra(a);
    // A reference to a component must empty along with one to its object, although only the object
    // is passed to Destroy.
    Ref<Journal> rc(comp);
    engine::Destroy(a);
    EXPECT_EQ(ra.Get(), a) << "still alive until the end of the frame";
    EXPECT_TRUE(a->IsDestroying());
    app.Frame(0.016f);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    // The freed registry slot goes to the next object; the old reference must not see it.
    GameObject* b = scene().CreateGameObject("b");
    EXPECT_FALSE(ra);
    EXPECT_EQ(Ref<GameObject>(b).Get(), b);
}

// The block runs in a child process, so its abort leaves this test run alive. The pattern is a
// regular expression matched against what the child wrote to stderr, hence the escaped
// parentheses.
TEST(RefDeathTest, ArrowOnAGoneTargetStopsAndSaysToUseGet) {
    EXPECT_DEATH(
        {
            engine::Ref<engine::GameObject> empty;
            empty->SetActive(true);
        },
        "use Get\\(\\) and skip the step");
}

TEST_F(CoreTest, RefToAPooledObjectSurvivesDeactivationAndReuse) {
    GameObject* pooled = scene().CreateGameObject("obstacle");
    Ref<GameObject> r(pooled);
    pooled->SetActive(false);  // back to the pool
    pooled->SetActive(true);   // handed out again
    EXPECT_EQ(r.Get(), pooled) << "a pooled instance is the same object, only reused";
}

TEST_F(CoreTest, SetParentKeepsWorldPositionOrLocal) {
    GameObject* parent = scene().CreateGameObject("p");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 1});

    GameObject* kept = scene().CreateGameObject("kept");
    kept->transform()->SetPosition({10, 4, 0});
    // True keeps the world position and recomputes the local one. Taking off the parent's offset
    // leaves (0, 4), undoing the 90 degree turn gives (4, 0), and halving for the scale gives (2,
    // 0).
    kept->transform()->SetParent(parent->transform(), true);
    const Vector3 w = kept->transform()->position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 4, 1e-4);
    const Vector3 l = kept->transform()->localPosition();
    EXPECT_NEAR(l.x, 2, 1e-4);  // 4 up in the world is 2 along the parent's rotated, doubled x
    EXPECT_NEAR(l.y, 0, 1e-4);

    GameObject* local = scene().CreateGameObject("local");
    local->transform()->SetLocalPosition({1, 0, 0});
    // False keeps the local numbers, so the object moves in the world: (1, 0) doubles to (2, 0),
    // turns to (0, 2) and shifts by the parent's offset to (10, 2).
    local->transform()->SetParent(parent->transform(), false);
    const Vector3 w2 = local->transform()->position();
    EXPECT_NEAR(w2.x, 10, 1e-4);
    EXPECT_NEAR(w2.y, 2, 1e-4);
    EXPECT_EQ(parent->transform()->childCount(), 2);
    EXPECT_EQ(parent->transform()->Find("local"), local->transform());
}

TEST_F(CoreTest, SiblingOrderMoves) {
    GameObject* p = scene().CreateGameObject("p");
    for (const char* n : {"a", "b", "c"}) scene().CreateGameObject(n, p->transform());
    auto names = [&] {
        std::string s;
        for (int i = 0; i < p->transform()->childCount(); ++i) s += p->transform()->GetChild(i)->name();
        return s;
    };
    // Each step works on the order left by the one before: abc becomes cab, moving c to index 1
    // gives acb, and sending a to the end gives cba.
    p->transform()->GetChild(2)->SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    p->transform()->GetChild(0)->SetSiblingIndex(1);
    EXPECT_EQ(names(), "acb");
    p->transform()->GetChild(0)->SetAsLastSibling();
    EXPECT_EQ(names(), "cba");
}

TEST_F(CoreTest, SceneLoadReplacesTheSceneAtEndOfFrameAndKeepsPersistentObjects) {
    // Registering stores the builder under a name; the objects are made when that scene is loaded.
    engine::SceneManager::RegisterScene("One", [&](engine::Scene& s) {
        s.CreateGameObject("first")->AddComponent<Journal>(&log);
        auto* keeper = s.CreateGameObject("keeper");
        keeper->AddComponent<Journal>(&log);
        engine::SceneManager::DontDestroyOnLoad(keeper);
    });
    engine::SceneManager::RegisterScene(
        "Two", [&](engine::Scene& s) { s.CreateGameObject("second")->AddComponent<Journal>(&log); });
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("One"));
    // An unregistered name is refused at the call, so nothing is queued and the next frame leaves
    // One in place.
    EXPECT_FALSE(engine::SceneManager::LoadScene("Nowhere"));
    app.Frame(0.016f);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Two"));
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "One") << "the load waits for the end of the frame";
    app.Frame(0.016f);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Two");
    EXPECT_EQ(engine::SceneManager::Find("first"), nullptr);
    EXPECT_NE(engine::SceneManager::Find("keeper"), nullptr);
    EXPECT_NE(engine::SceneManager::FindObjectOfType<Journal>(), nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "first:OnDestroy"), log.end());
    // Checked together with Find: the keeper must be the same surviving object, not one destroyed
    // and built again.
    EXPECT_EQ(std::find(log.begin(), log.end(), "keeper:OnDestroy"), log.end());
}

TEST_F(CoreTest, DelayedDestroyFollowsScaledTime) {
    GameObject* go = scene().CreateGameObject("fx");
    Ref<GameObject> r(go);
    // The delay is 0.05 s and each unpaused frame adds 0.02 s. Two frames make 0.04, the paused
    // one adds nothing, and the last reaches 0.06. Were paused time counted, the object would
    // already be gone at the check after the pause.
    engine::Destroy(go, 0.05f);
    app.Frame(0.02f);
    app.Frame(0.02f);
    EXPECT_TRUE(r);
    engine::Time::SetTimeScale(0);
    app.Frame(0.02f);
    EXPECT_TRUE(r) << "paused game time must not run the delay down";
    engine::Time::SetTimeScale(1);
    app.Frame(0.02f);
    EXPECT_FALSE(r);
}

TEST_F(CoreTest, PrefabsBuildByNameAndUnknownNamesBuildNothing) {
    // The builder receives the parent and returns the root of what it made. Here the lid hangs
    // under the box, so Instantiate must give back the box and not the last object created.
    engine::PrefabRegistry::Register("Box", [](engine::Transform* parent) {
        auto* go = engine::SceneManager::CreateGameObject("Box", parent);
        engine::SceneManager::CreateGameObject("Lid", go->transform());
        return go;
    });
    GameObject* holder = scene().CreateGameObject("holder");
    GameObject* box = engine::Instantiate(engine::PrefabRegistry::Get("Box"), holder->transform());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent(), holder);
    EXPECT_NE(box->transform()->Find("Lid"), nullptr);
    EXPECT_EQ(engine::Instantiate(engine::PrefabRegistry::Get("Nope")), nullptr);
    // The registry is static, so the entry would otherwise stay for later tests in the same
    // process.
    engine::PrefabRegistry::Clear();
}

TEST_F(CoreTest, TimeScaleSplitsScaledAndUnscaledClocks) {
    engine::Time::SetTimeScale(0.5f);
    app.Frame(0.1f);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.1f);
    // Reads 1 only if the process-wide clock starts afresh for this test.
    EXPECT_EQ(engine::Time::frameCount(), 1);
}
