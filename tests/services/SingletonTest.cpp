/*
 * Checks the lifetime rules of the singleton forms: whether asking creates the instance, whether
 * it outlives a scene load and what becomes of a second copy. Scenes A and B are registered empty,
 * so loading the other one shows which instances go with their scene. Place adds a component to an
 * inactive object and activates it afterwards, so its flags are set by the time it wakes. The last
 * test covers the forms that need no scene object.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "services/PlainSingleton.h"
#include "services/Singleton.h"
#include "services/SingletonCpro.h"
#include "services/SingletonMono.h"
#include "services/SingletonScriptableObject.h"
#include "services/TSingleton.h"

namespace {

// A type of its own for each form, so that the tests of one form do not touch the instance of
// another.
class MonoService : public Korvalin::Utils::SingletonMono<MonoService> {};
class CproService : public Korvalin::CrossPromotion::SingletonCpro<CproService> {};
class PersistentService : public Singleton<PersistentService> {};
class LevelController : public TSingleton<LevelController> {};
struct Counter {
    int value = 0;
};
struct Catalog : SingletonScriptableObject<Catalog> {};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneManager::RegisterScene("A", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("B", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("A");
    }
    void TearDown() override {
        engine::SceneManager::Shutdown();
        // The clock is static and would carry the frames of one test into the next.
        engine::Time::Reset();
    }
    // Adds a T to a fresh object, setting scene data before it wakes.
    template <class T>
    T* Place(const char* name, bool needDestroy = false) {
        auto* go = engine::SceneManager::CreateGameObject(name);
        go->SetActive(false);
        T* t = go->AddComponent<T>();
        // Types without this member ignore the argument.
        if constexpr (requires { t->m_IsNeedDestroy; }) t->m_IsNeedDestroy = needDestroy;
        // Activation wakes the component, and a later copy already reports itself as a duplicate
        // when this returns.
        go->SetActive(true);
        return t;
    }
    engine::App app;
};

TEST_F(SingletonTest, TheCrossPromotionFormKeepsItsOwnInstanceUnderTheSameRules) {
    CproService* first = CproService::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "[@CproService]");
    EXPECT_EQ(CproService::Instance(), first);
    // The two types are unrelated, so they are compared through their common base. Asking for
    // MonoService creates it here.
    EXPECT_NE(static_cast<engine::Component*>(MonoService::Instance()), static_cast<engine::Component*>(first));
    engine::SceneManager::LoadSceneNow("B");  // not persistent
    EXPECT_FALSE(CproService::IsInstanceValid());
}

TEST_F(SingletonTest, SingletonMonoCreatesANamedObjectOnceAndLooksAgainAfterItIsDestroyed) {
    MonoService* first = MonoService::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "[@MonoService]");
    EXPECT_EQ(MonoService::Instance(), first);
    EXPECT_TRUE(MonoService::IsInstanceValid());

    // The static pointer must not outlive the object: after this the instance has to read as
    // invalid, and the next request has to search again.
    engine::DestroyImmediate(first->gameObject());
    EXPECT_FALSE(MonoService::IsInstanceValid());
    auto* placed = Place<MonoService>("placed");
    EXPECT_EQ(MonoService::Instance(), placed);  // found, not created
    // Reset renames the object to the bare type name, without the brackets used for a created one.
    placed->Reset();
    EXPECT_EQ(placed->gameObject()->name(), "MonoService");

    engine::SceneManager::LoadSceneNow("B");  // not persistent
    EXPECT_FALSE(MonoService::IsInstanceValid());
}

TEST_F(SingletonTest, PersistentSingletonKeepsTheFirstAndDestroysLaterCopies) {
    EXPECT_FALSE(PersistentService::Active());
    auto* first = Place<PersistentService>("first");
    EXPECT_TRUE(PersistentService::Active());
    auto* second = Place<PersistentService>("second");
    EXPECT_TRUE(second->IsDuplicate());
    // The copy is marked as soon as it wakes, but its object is expected gone only after a frame
    // has run.
    app.Frame(0.016f);
    EXPECT_EQ(engine::SceneManager::Find("second"), nullptr);
    engine::SceneManager::LoadSceneNow("B");
    EXPECT_EQ(PersistentService::Instance(), first);

    engine::DestroyImmediate(first->gameObject());
    EXPECT_FALSE(PersistentService::Active());
    // With no instance left, asking creates one, and the scene load below shows that a created
    // instance persists just like a placed one.
    PersistentService* made = PersistentService::Instance();
    EXPECT_EQ(made->gameObject()->name(), "PersistentService");
    engine::SceneManager::LoadSceneNow("A");
    EXPECT_EQ(PersistentService::Instance(), made);
}

TEST_F(SingletonTest, TSingletonNeverCreatesAndHonoursItsSceneOnlyFlag) {
    EXPECT_EQ(LevelController::Instance(), nullptr);
    // Asking must leave no trace, so the scene still has no root object.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().rootObjects().size(), 0u);

    auto* sceneOnly = Place<LevelController>("level", /*needDestroy=*/true);
    auto* copy = Place<LevelController>("copy", true);
    EXPECT_TRUE(copy->IsDuplicate());
    EXPECT_EQ(LevelController::Instance(), sceneOnly);
    engine::SceneManager::LoadSceneNow("B");
    EXPECT_EQ(LevelController::Instance(), nullptr);  // went with its scene

    // With the flag off, the same type survives the load that removed the scene-only instance.
    auto* kept = Place<LevelController>("kept", false);
    engine::SceneManager::LoadSceneNow("A");
    EXPECT_EQ(LevelController::Instance(), kept);
}

TEST_F(SingletonTest, PlainAndDataAssetForms) {
    Korvalin::Utils::Singleton<Counter>::Instance().value = 4;
    EXPECT_EQ(Korvalin::Utils::Singleton<Counter>::Instance().value, 4);
    // The two templates share a name but live in different namespaces, so the 4 written through
    // one leaves the other at 0.
    EXPECT_EQ(Korvalin::CrossPromotion::Singleton<Counter>::Instance().value, 0);  // its own copy

    EXPECT_EQ(Catalog::Instance(), nullptr);
    {
        // Locals are destroyed in reverse order, b before a. After both are gone the instance has
        // to be null and not point at either.
        Catalog a, b;
        a.Init();
        b.Init();
        EXPECT_EQ(Catalog::Instance(), &b);  // the last Init wins
    }
    EXPECT_EQ(Catalog::Instance(), nullptr);
}

}  // namespace
