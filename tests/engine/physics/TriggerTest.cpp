/*
 * Checks when 2D colliders overlap and which enter and exit messages their objects receive. The
 * fixture's app runs frames, each fixed step compares the colliders, and the listener on each
 * object writes what it hears into one shared log, so the tests can compare both content and
 * order. Shapes are also tested directly, without running a frame. Scene and clock are global and
 * are reset after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"

using namespace engine;

namespace {

// Writes "self<-other:Enter" lines into a shared journal.
class Listener : public Component, public TriggerReceiver2D {
public:
    // The log is borrowed and has to outlive the listener.
    explicit Listener(std::vector<std::string>* out) : m_out(out) {}
    void OnTriggerEnter2D(Collider2D* other) override {
        // Written before the hook runs, so the line is there whatever the hook does to either
        // object.
        m_out->push_back(name() + "<-" + other->name() + ":Enter");
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit2D(Collider2D* other) override { m_out->push_back(name() + "<-" + other->name() + ":Exit"); }
    // Optional: lets a test act in the middle of the delivery of contacts.
    std::function<void(Collider2D*)> onEnter;

private:
    std::vector<std::string>* m_out;
};

class TriggerTest : public testing::Test {
protected:
    // The scene goes first, while the log that its listeners point to still exists.
    void TearDown() override {
        SceneManager::Shutdown();
        Time::Reset();
    }
    // Gives the object a listener but no collider; the test adds the one it needs.
    GameObject* Object(const std::string& name, Vector3 at) {
        GameObject* go = SceneManager::CreateGameObject(name);
        go->transform()->SetPosition(at);
        go->AddComponent<Listener>(&log);
        return go;
    }
    // Each frame is a hair longer than a fixed step, so rounding cannot leave a frame without one.
    // The surplus is too small to add an extra step over the few frames used here.
    void FixedSteps(int n) { app.RunFrames(n, Time::kFixedDeltaTime + 1e-5f); }
    App app;
    std::vector<std::string> log;
};

Shape2D CircleAt(GameObject* go, float r) { return go->AddComponent<CircleCollider2D>(r)->WorldShape(); }

TEST_F(TriggerTest, ShapesOverlapAsTheirWorldGeometrySays) {
    // Touching counts: circles 1 apart have radii adding up to 1. A circle at (0.9, 0.9) is 0.57
    // from the box's corner at (0.5, 0.5), more than its radius. A box turned by 45 degrees
    // reaches 0.707 along x, past the circle's edge at 1.1 - 0.5 = 0.6 and the other box's face at
    // 0.65. In the last row the upright bounds overlap, but along the diagonal the centres are
    // 1.56 apart and the half widths add up to only 1.
    struct Case {
        const char* name;
        Vector3 aPos;
        float aAngle;
        bool aBox;
        Vector3 bPos;
        float bAngle;
        bool bBox;
        bool overlap;
    };
    // Unit circles (radius 0.5) and unit boxes.
    const Case cases[] = {
        {"circles touching", {0, 0}, 0, false, {1, 0}, 0, false, true},
        {"circles apart", {0, 0}, 0, false, {1.01f, 0}, 0, false, false},
        {"circle by a box's face", {0, 0}, 0, true, {0.99f, 0}, 0, false, true},
        {"circle off a box's corner", {0, 0}, 0, true, {0.9f, 0.9f}, 0, false, false},
        {"circle at a turned box's corner", {0, 0}, 45, true, {1.1f, 0}, 0, false, true},
        {"boxes side by side", {0, 0}, 0, true, {1.02f, 0}, 0, true, false},
        {"turned box reaching over", {0, 0}, 45, true, {1.15f, 0}, 0, true, true},
        {"turned boxes diagonal gap", {0, 0}, 45, true, {1.1f, 1.1f}, 45, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = SceneManager::CreateGameObject("a");
        GameObject* b = SceneManager::CreateGameObject("b");
        a->transform()->SetPosition(c.aPos);
        a->transform()->SetEulerAngles({0, 0, c.aAngle});
        b->transform()->SetPosition(c.bPos);
        b->transform()->SetEulerAngles({0, 0, c.bAngle});
        const Shape2D sa = c.aBox ? a->AddComponent<BoxCollider2D>()->WorldShape() : CircleAt(a, 0.5f);
        const Shape2D sb = c.bBox ? b->AddComponent<BoxCollider2D>()->WorldShape() : CircleAt(b, 0.5f);
        EXPECT_EQ(Physics2D::Overlap(sa, sb), c.overlap);
        // The answer must not depend on the order of the arguments, so each mixed row covers
        // circle against box and box against circle.
        EXPECT_EQ(Physics2D::Overlap(sb, sa), c.overlap);
    }
}

TEST_F(TriggerTest, ScaleAndOffsetMoveTheShape) {
    GameObject* a = SceneManager::CreateGameObject("a");
    a->transform()->SetLocalScale({2, 3, 1});
    auto* circle = a->AddComponent<CircleCollider2D>(1.0f);
    circle->SetOffset({1, 0});
    // The offset is scaled along with the object: 1 * 2 puts the centre at x = 2. A circle stays a
    // circle under uneven scale, with radius 1 * max(2, 3) = 3.
    const Shape2D s = circle->WorldShape();
    EXPECT_FLOAT_EQ(s.center.x, 2);
    EXPECT_FLOAT_EQ(s.radius, 3) << "the larger scale factor";
}

TEST_F(TriggerTest, EnterIsToldOnceToBothObjectsAndExitWhenApart) {
    GameObject* bullet = Object("bullet", {0, 0});
    auto* ring = bullet->AddComponent<CircleCollider2D>(0.5f);
    GameObject* enemy = Object("enemy", {3, 0});
    auto* body = enemy->AddComponent<BoxCollider2D>();
    // One trigger in the pair is enough: the circle stays a trigger while the box is solid.
    body->SetIsTrigger(false);
    FixedSteps(2);
    EXPECT_TRUE(log.empty());

    ring->SetRadius(3);  // the power attack's circle grows over the enemy
    FixedSteps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"bullet<-enemy:Enter", "enemy<-bullet:Enter"}));
    FixedSteps(3);
    EXPECT_EQ(log.size(), 2u) << "staying inside is not a new contact";

    // The box now starts at x = 9.5, well outside the radius of 3.
    enemy->transform()->SetPosition({10, 0});
    FixedSteps(1);
    EXPECT_EQ(log.back(), "enemy<-bullet:Exit");
}

TEST_F(TriggerTest, IgnoredPairs) {
    // Two solid colliders, an inactive object, a disabled collider, two colliders of one object.
    GameObject* solidA = Object("solidA", {0, 0});
    solidA->AddComponent<CircleCollider2D>()->SetIsTrigger(false);
    GameObject* solidB = Object("solidB", {0.2f, 0});
    solidB->AddComponent<CircleCollider2D>()->SetIsTrigger(false);
    GameObject* hidden = Object("hidden", {0, 0});
    hidden->AddComponent<CircleCollider2D>();
    hidden->SetActive(false);
    GameObject* off = Object("off", {0, 0});
    off->AddComponent<CircleCollider2D>()->SetEnabled(false);
    // Stands far from the others, so its own two colliders are the only pair it could report.
    GameObject* twin = Object("twin", {20, 0});
    twin->AddComponent<CircleCollider2D>();
    twin->AddComponent<BoxCollider2D>();
    FixedSteps(3);
    EXPECT_TRUE(log.empty());

    // Waking the inactive object makes its contact begin.
    hidden->SetActive(true);
    FixedSteps(1);
    // The two are solidA and solidB, which overlap the woken trigger. The disabled collider at the
    // same spot still does not count, and the prefix leaves out the lines that the solid objects
    // write.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("hidden<-"); }), 2);
}

TEST_F(TriggerTest, AReceiverMayDeactivateWhatItTouches) {
    GameObject* bullet = Object("bullet", {0, 0});
    bullet->AddComponent<CircleCollider2D>(5.0f);
    GameObject* first = Object("first", {1, 0});
    first->AddComponent<CircleCollider2D>();
    GameObject* second = Object("second", {-1, 0});
    second->AddComponent<CircleCollider2D>();
    // Switches the other object off inside the callback, while the step still has contacts to
    // deliver. Each delivery therefore has to look at the objects' state at that moment.
    bullet->GetComponent<Listener>()->onEnter = [](Collider2D* other) { other->gameObject()->SetActive(false); };
    FixedSteps(1);
    // The bullet kills each one; a killed object hears nothing afterwards, and the two
    // others never touch each other.
    EXPECT_EQ(log, (std::vector<std::string>{"bullet<-first:Enter", "bullet<-second:Enter"}));
}

TEST_F(TriggerTest, ContactsAreCheckedEveryFixedStepNotEveryFrame) {
    GameObject* a = Object("a", {0, 0});
    a->AddComponent<CircleCollider2D>();
    GameObject* b = Object("b", {5, 0});
    b->AddComponent<CircleCollider2D>();
    // The first two frames add up to 0.010 seconds, too little for a fixed step, so the move onto
    // the other object goes unnoticed. The third brings the total to 0.021 and the step runs,
    // giving one line for each object.
    app.Frame(0.005f);
    b->transform()->SetPosition({0, 0});
    app.Frame(0.005f);
    EXPECT_TRUE(log.empty()) << "no fixed step yet";
    app.Frame(0.011f);
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace
