/*
 * Drives the key binding screen as a player would, with taps on its buttons and key events queued
 * into the engine's input. The results are read from the popup's labels, then from KeyBindings
 * once its saved state has been loaded again. A table test at the end checks the key names alone,
 * with no scene.
 */
#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "gameplay/KeyBindings.h"
#include "ui/popups/ControlsPopup.h"
#include "ui/popups/PopupHelper.h"
#include "ui/popups/SettingPopup.h"
#include "PopupFixture.h"

namespace {

using engine::GameObject;
using engine::KeyCode;

class ControlsPopupTest : public PopupFixture {
protected:
    // Goes in through the settings' own button, so the route to the screen is tested too. Each 0.3
    // s gives a popup time to open before it is used. Null means the tap opened nothing.
    ControlsPopup* Open() {
        SettingPopup* settings = PopupHelper::CreateSettingPopup(Parent());
        RunFor(0.3f);
        Tap(Center(FindChild(settings->gameObject(), "ButtonControls")));
        auto* popup = engine::SceneManager::FindObjectOfType<ControlsPopup>();
        RunFor(0.3f);
        return popup;
    }
    // Press and release get a frame each, so a later press of the same key, like the second Escape
    // below, arrives as a new one.
    void Key(KeyCode key) {
        engine::Input::QueueKey(key, true);
        Frame();
        engine::Input::QueueKey(key, false);
        Frame();
    }
    std::string Shown(ControlsPopup* p, KeyAction a) { return p->_keyTmp[static_cast<size_t>(a)]->text(); }
};

// "Press a key" capture: Escape cancels, a pause key or a pad button is not taken, a key
// bound elsewhere swaps, and the binding is there at the next run.
TEST_F(ControlsPopupTest, APressedKeyIsBoundEscapeCancelsAndTheBindingIsSaved) {
    ControlsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Shown(popup, KeyAction::LeftLane), "F");
    EXPECT_EQ(Shown(popup, KeyAction::Power), "SPACE");

    GameObject* left = FindChild(popup->gameObject(), "ButtonLeftLane");
    Tap(Center(left));
    EXPECT_EQ(Shown(popup, KeyAction::LeftLane), "PRESS A KEY");
    EXPECT_EQ(popup->_hintTmp->text(), "ESCAPE CANCELS");
    Key(KeyCode::Escape);
    EXPECT_FALSE(popup->Capturing());
    EXPECT_EQ(Shown(popup, KeyAction::LeftLane), "F");
    EXPECT_TRUE(popup->IsShown()) << "Escape cancelled the capture, not the screen";

    Tap(Center(left));
    // Neither key ends the capture, so it is still the left lane that waits when J arrives.
    Key(KeyCode::P);
    Key(KeyCode::PadA);
    EXPECT_TRUE(popup->Capturing());
    Key(KeyCode::J);
    EXPECT_EQ(Shown(popup, KeyAction::LeftLane), "J");
    // J was the right lane's key; that lane gets F in exchange, so both still have a key of their
    // own.
    EXPECT_EQ(Shown(popup, KeyAction::RightLane), "F");
    Tap(Center(FindChild(popup->gameObject(), "ButtonPower")));
    Key(KeyCode::LeftShift);
    EXPECT_EQ(Shown(popup, KeyAction::Power), "LEFT SHIFT");

    KeyBindings::Unload();  // the next run reads what is on disk
    engine::PlayerPrefs::Reset();
    EXPECT_EQ(KeyBindings::Key(KeyAction::LeftLane), KeyCode::J);
    EXPECT_EQ(KeyBindings::Key(KeyAction::Power), KeyCode::LeftShift);

    Tap(Center(FindChild(popup->gameObject(), "ButtonReset")));
    EXPECT_EQ(Shown(popup, KeyAction::LeftLane), "F");
    EXPECT_EQ(KeyBindings::Key(KeyAction::Power), KeyCode::Space);
    // With no capture running, the same key closes the screen.
    Key(KeyCode::Escape);
    RunFor(0.5f);
    EXPECT_EQ(engine::SceneManager::FindObjectOfType<ControlsPopup>(), nullptr);
}

TEST(ControlsPopupLabels, KeysReadAsTheyArePrinted) {
    struct Case {
        KeyCode key;
        const char* label;
    };
    for (const Case c : {Case{KeyCode::F, "F"},
                         {KeyCode::Space, "SPACE"},
                         {KeyCode::Alpha7, "7"},
                         {KeyCode::RightControl, "RIGHT CONTROL"},
                         {KeyCode::F11, "F11"}})
        EXPECT_EQ(ControlsPopup::KeyLabel(c.key), c.label);
}

}  // namespace
