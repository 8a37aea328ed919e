#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "progress/PlayerTiming.h"
#include "progress/UserDataHelper.h"
#include "ui/popups/CalibrationPopup.h"
#include "ui/popups/PopupHelper.h"
#include "ui/popups/SettingPopup.h"
#include "PopupFixture.h"

namespace {

class CalibrationPopupTest : public PopupFixture {
protected:
    CalibrationPopup* Open() {
        SettingPopup* settings = PopupHelper::CreateSettingPopup(Parent());
        RunFor(0.3f);
        Tap(Center(FindChild(settings->gameObject(), "ButtonTiming")));
        auto* popup = engine::SceneManager::FindObjectOfType<CalibrationPopup>();
        RunFor(0.3f);
        return popup;
    }
    // The click's clock counted on across its loops (it wraps every eight beats).
    double Heard(CalibrationPopup* popup) {
        const double now = popup->_click->timePrecise();
        if (now < m_last) m_loops += 8 * CalibrationPopup::kBeatSec;
        m_last = now;
        return now + m_loops;
    }
    // Steps until the frame whose update reads the click at or past `clockSec`.
    void UntilClock(CalibrationPopup* popup, double clockSec) {
        for (int i = 0; i < 600 && Heard(popup) + kDt < clockSec - 1e-4; ++i) Frame();
    }
    double m_last = 0, m_loops = 0;
    void TapKeyAt(CalibrationPopup* popup, double clockSec, engine::KeyCode key = engine::KeyCode::F) {
        UntilClock(popup, clockSec);
        engine::Input::QueueKey(key, true);
        Frame();
        engine::Input::QueueKey(key, false);
    }
};

// Keys pressed 50 ms after each click (three frames at 60 fps), a wobble of a frame either
// way, a missed beat and a double tap: the offset comes back within 2 ms, and Save makes
// it the music offset the next run reads.
TEST_F(CalibrationPopupTest, ScriptedTapsWithAKnownOffsetAreRecoveredAndSaved) {
    CalibrationPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->_click->isPlaying());
    const double beat = CalibrationPopup::kBeatSec, offset = 0.05;
    const int wobble[] = {0, 1, -1, 0, -1, 1};
    for (int k = 2; k < 20; ++k) TapKeyAt(popup, k * beat + offset + wobble[k % 6] * kDt);
    TapKeyAt(popup, 20 * beat + offset + 0.2);  // a slip
    TapKeyAt(popup, 20 * beat + offset + 0.22);
    // The pad takes a finger the moment it lands.
    UntilClock(popup, 21 * beat + offset);
    engine::Input::QueuePointerDown(0, Center(FindChild(popup->gameObject(), "Pad")));
    Frame();
    engine::Input::QueuePointerUp(0, Center(FindChild(popup->gameObject(), "Pad")));
    Frame();

    const TimingCalibration::Result r = popup->Calibration().Measure();
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.taps, 19);
    EXPECT_EQ(r.dropped, 2);
    EXPECT_NEAR(r.meanSec, offset, 0.002);
    EXPECT_EQ(popup->_measuredTmp->text(), "+50 ms");
    EXPECT_EQ(popup->_detailTmp->text(), "SPREAD 13 ms   19 TAPS");

    Tap(Center(FindChild(popup->gameObject(), "ButtonSave")));
    EXPECT_EQ(popup->_musicTmp->text(), "MUSIC +50 ms");
    Tap(Center(FindChild(popup->gameObject(), "ButtonVisualMore")));
    Tap(Center(FindChild(popup->gameObject(), "ButtonVisualMore")));
    EXPECT_EQ(popup->_visualTmp->text(), "VISUAL +10 ms");

    UserDataHelper::Unload();  // the next run reads what is on disk
    engine::PlayerPrefs::Reset();
    EXPECT_NEAR(PlayerTiming::MusicShiftSec(), r.meanSec, 1e-6f);
    EXPECT_NEAR(PlayerTiming::VisualOffsetSec(), 0.01f, 1e-6f);

    Tap(Center(FindChild(popup->gameObject(), "ButtonResetMusic")));
    Tap(Center(FindChild(popup->gameObject(), "ButtonResetVisual")));
    EXPECT_EQ(UserDataHelper::UserData().OffsetTimeMusic(), PlayerTiming::kDefaultOffsetTimeMusic);
    EXPECT_EQ(PlayerTiming::VisualOffsetSec(), 0.f);
    EXPECT_EQ(popup->_musicTmp->text(), "MUSIC 0 ms");
}

// Too few taps save nothing; Escape closes the screen and silences the click.
TEST_F(CalibrationPopupTest, TooFewTapsSaveNothingAndEscapeCloses) {
    CalibrationPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    for (int k = 2; k < 6; ++k) TapKeyAt(popup, k * CalibrationPopup::kBeatSec + 0.03, engine::KeyCode::Space);
    EXPECT_EQ(popup->_detailTmp->text(), "4 OF 8 TAPS");
    popup->OnSave();
    EXPECT_EQ(PlayerTiming::MusicShiftSec(), 0.f);
    engine::AudioSource* click = popup->_click.Get();
    engine::Input::QueueKey(engine::KeyCode::Escape, true);
    Frame();
    engine::Input::QueueKey(engine::KeyCode::Escape, false);
    EXPECT_FALSE(click->isPlaying());
    RunFor(0.5f);
    EXPECT_EQ(engine::SceneManager::FindObjectOfType<CalibrationPopup>(), nullptr);
    EXPECT_NE(engine::SceneManager::FindObjectOfType<SettingPopup>(), nullptr);
}

}  // namespace
