/*
 * Checks that lane and power keys can be rebound and saved, and that keyboard, pad and mouse input
 * acts on a running level. The binding tests use only stored preferences, with Restart playing the
 * part of closing and reopening the game. The level tests inject events into the platform or queue
 * pointer events, then step frames before reading lane state, hold flags or hit counts.
 */
#include "LevelFixture.h"

#include "engine/input/Gamepads.h"
#include "engine/storage/PlayerPrefs.h"
#include "gameplay/EffectSkelHandle.h"
#include "gameplay/KeyBindings.h"

namespace {

using engine::KeyCode;

// Forgets both the loaded bindings and the loaded preferences, so the next lookup has to come from
// what was saved. Dropping only one could let a value in memory hide a failed save.
void Restart() {
    KeyBindings::Unload();
    engine::PlayerPrefs::Reset();
}

TEST(KeyBindingsTest, ABindingSwapsWithTheKeyBoundElsewhereAndSurvivesARestart) {
    const auto dir = FreshGameWorld("strumline-keys");
    EXPECT_EQ(KeyBindings::Key(KeyAction::LeftLane), KeyCode::F);
    EXPECT_TRUE(KeyBindings::Bind(KeyAction::LeftLane, KeyCode::J));
    EXPECT_EQ(KeyBindings::Key(KeyAction::RightLane), KeyCode::F);
    EXPECT_TRUE(KeyBindings::Bind(KeyAction::Power, KeyCode::LeftShift));
    // The check after the restart still expects LeftShift, so a refused key must leave the earlier
    // binding in place.
    for (KeyCode refused : {KeyCode::Escape, KeyCode::P, KeyCode::PadA, KeyCode::None})
        EXPECT_FALSE(KeyBindings::Bind(KeyAction::Power, refused)) << engine::KeyCodeName(refused);
    Restart();
    EXPECT_EQ(KeyBindings::Key(KeyAction::LeftLane), KeyCode::J);
    EXPECT_EQ(KeyBindings::Key(KeyAction::RightLane), KeyCode::F);
    EXPECT_EQ(KeyBindings::Key(KeyAction::Power), KeyCode::LeftShift);
    // The right arrow stays the right lane's; an arrow bound elsewhere leaves its lane.
    KeyBindings::Bind(KeyAction::Power, KeyCode::Left);
    const auto left = KeyBindings::KeysFor(KeyAction::LeftLane);
    EXPECT_EQ(std::count(left.begin(), left.end(), KeyCode::Left), 0);
    KeyBindings::Reset();
    // Restarting after the reset shows that the defaults were saved; otherwise the Left binding
    // would come back here.
    Restart();
    EXPECT_EQ(KeyBindings::Key(KeyAction::Power), KeyCode::Space);
    std::filesystem::remove_all(dir);
}

TEST(KeyBindingsTest, AStoredTextThatCannotBeTrustedLeavesTheDefaults) {
    const auto dir = FreshGameWorld("strumline-keys");
    // Each text fails in its own way: not JSON, a clash with the right lane's default J, a key
    // that may not be bound, a number for a name, an unknown name, and an array where an object
    // belongs.
    for (const char* text : {R"(not json)", R"({"left":"J"})", R"({"left":"Escape"})", R"({"power":7})",
                             R"({"left":"Nope"})", R"([1,2])"}) {
        SCOPED_TRACE(text);
        engine::PlayerPrefs::SetString(KeyBindings::kPrefsKey, text);
        // Forces the next lookup to parse the new text; otherwise the bindings loaded for the
        // previous case would answer.
        KeyBindings::Unload();
        EXPECT_EQ(KeyBindings::Key(KeyAction::LeftLane), KeyCode::F);
        EXPECT_EQ(KeyBindings::Key(KeyAction::RightLane), KeyCode::J);
        EXPECT_EQ(KeyBindings::Key(KeyAction::Power), KeyCode::Space);
    }
    // Names a single action, in lower case, and is accepted, so the refusals above come from bad
    // values and not from entries left out.
    engine::PlayerPrefs::SetString(KeyBindings::kPrefsKey, R"({"right":"k"})");
    KeyBindings::Unload();
    EXPECT_EQ(KeyBindings::Key(KeyAction::RightLane), KeyCode::K);
    std::filesystem::remove_all(dir);
}

class ControlsLevelTest : public LevelFixture {
protected:
    void Inject(engine::InjectedInput::Type type, KeyCode key, int pad = 0) {
        engine::InjectedInput in;
        in.type = type;
        in.key = key;
        in.pad = pad;
        m_platform.Inject(in);
    }
};

// A rebound key plays its lane and the old one no longer does; the arrows and the pad's
// buttons play too.
TEST_F(ControlsLevelTest, TheBoundKeysArrowsAndPadButtonsPressTheLanes) {
    KeyBindings::Bind(KeyAction::LeftLane, KeyCode::A);
    Load({Tap(3.f, 0)}, 10.f);
    Frames(5);
    // The two flags are the lane states expected while the key is down; both are false for F,
    // which lost its lane to A.
    struct Case {
        KeyCode key;
        bool left, right;
    };
    for (const Case c : {Case{KeyCode::A, true, false},
                         {KeyCode::F, false, false},
                         {KeyCode::Left, true, false},
                         {KeyCode::J, false, true},
                         {KeyCode::PadLeftShoulder, true, false},
                         {KeyCode::PadB, false, true},
                         {KeyCode::PadX, true, false}}) {
        SCOPED_TRACE(engine::KeyCodeName(c.key));
        Inject(engine::InjectedInput::Type::KeyDown, c.key);
        Frames(1);
        EXPECT_EQ(Input(LineIndex::LeftLine)->m_isPress, c.left);
        EXPECT_EQ(Input(LineIndex::RightLine)->m_isPress, c.right);
        // Letting go before the next case keeps a press that stayed down from passing as the next
        // key's.
        Inject(engine::InjectedInput::Type::KeyUp, c.key);
        Frames(1);
        EXPECT_FALSE(Input(LineIndex::LeftLine)->m_isPress || Input(LineIndex::RightLine)->m_isPress);
    }
}

// A pad pulled out during a hold lets the hold go, as a lifted finger would; Start pauses.
TEST_F(ControlsLevelTest, APadThatVanishesMidHoldReleasesTheLaneAndStartPauses) {
    Load({Hold(3.f, 1, 1.5f)}, 10.f);
    engine::Gamepads::Add(4);
    UntilAt(LineIndex::RightLine, 0);
    Inject(engine::InjectedInput::Type::PadDown, KeyCode::PadRightShoulder, 4);
    Frames(10);
    // Makes sure the press and the hold have really begun, or the checks after the removal would
    // pass without testing anything.
    ASSERT_TRUE(Input(LineIndex::RightLine)->m_isPress);
    ASSERT_TRUE(gm->m_isRightHold);
    // No key is named, so the removal alone has to release what pad 4 was holding.
    Inject(engine::InjectedInput::Type::PadRemoved, KeyCode::None, 4);
    Frames(1);
    EXPECT_FALSE(Input(LineIndex::RightLine)->m_isPress);
    EXPECT_FALSE(gm->m_isRightHold);
    Frames(30);
    // Comes from pad 5, which this test never added, so pausing must not depend on the pad that
    // was removed.
    Inject(engine::InjectedInput::Type::PadDown, KeyCode::PadStart, 5);
    Frames(1);
    EXPECT_TRUE(gm->IsPaused());
}

// A mouse player's double: the left button on a half and the right button (the other
// half) a little later, still inside the Cool window, both halves are hit.
TEST_F(ControlsLevelTest, AMouseDoubleWithBothButtonsInTheJudgementWindowHitsBothHalves) {
    for (float laterSec : {0.f, 0.05f, 0.1f}) {
        SCOPED_TRACE(testing::Message() << "right button " << laterSec << " s after the left");
        NoteData a = Tap(3.f, 0), b = Tap(3.f, 1);
        Load({a, b}, 10.f);
        // The distance is what a note covers in half the gap, so the presses fall on both sides of
        // the line: for 0.1 s, one 0.05 s early and the other 0.05 s late.
        UntilAt(LineIndex::LeftLine, Speed() * laterSec / 2);
        const engine::Vector2 leftHalf{100, 300};
        engine::Input::QueuePointerDown(-1, leftHalf);
        // Adding 0.5 rounds to the nearest frame. A gap of zero steps no frame, so both presses
        // arrive in the same one.
        Frames(static_cast<int>(laterSec / kDt + 0.5f));
        // Pressed at the same point as the first, so the lane must come from the button and not
        // from the position.
        engine::Input::QueuePointerDown(-2, leftHalf);
        Frames(1);
        engine::Input::QueuePointerUp(-1, leftHalf);
        engine::Input::QueuePointerUp(-2, leftHalf);
        Frames(1);
        // Adds up the three grades because the two halves may be judged differently; only the
        // total of two hits is fixed.
        EXPECT_EQ(gm->m_stats.perfect + gm->m_stats.great + gm->m_stats.cool, 2);
        EXPECT_EQ(First(LineIndex::LeftLine), nullptr);
        EXPECT_EQ(First(LineIndex::RightLine), nullptr);
        ASSERT_NE(gm->m_effectSkelDouble.Get(), nullptr);
        EXPECT_TRUE(gm->m_effectSkelDouble->gameObject()->activeSelf()) << "the pair's double burst";
    }
}

}  // namespace
