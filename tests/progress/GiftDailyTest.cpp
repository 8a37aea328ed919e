/*
 * Tests the daily gift button and the TimeHelper functions beneath it against a clock that the
 * tests set by hand. The stored collection time and the clock must be set before MakeButton,
 * because the button reads both as it starts. Advance then moves clock and frames together, and
 * the tests look at readiness, the countdown text and the popup callbacks. Two measures run side
 * by side: the gift is ready at the third full hour struck since collection, while the countdown
 * runs over three whole hours, so the two can end at different moments.
 */
#include <algorithm>
#include <stdexcept>

#include "ProgressFixture.h"
#include "engine/core/ComponentLoop.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "progress/GiftDaily.h"
#include "progress/Keys.h"

namespace {

class GiftDailyTest : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        // An empty scene is enough: it only has to hold the objects that the tests create.
        engine::SceneManager::RegisterScene("MainMenu", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("MainMenu");
    }
    void TearDown() override {
        // Tweens are global, so they are ended before the base fixture tears down and cannot run
        // on into the next test.
        engine::Tweens::KillAll();
        ProgressFixture::TearDown();
    }
    // Builds the button with its countdown object and callbacks in place before the frame that
    // runs Start, since Start already decides whether the countdown shows.
    GiftDaily* MakeButton() {
        auto* go = engine::SceneManager::CreateGameObject("GiftDaily");
        auto* text = engine::SceneManager::CreateGameObject("Countdown", go->transform());
        auto* gift = go->AddComponent<GiftDaily>();
        gift->m_countdownObject = text;
        gift->openNotReady = [this] { ++m_notReady; };
        gift->openGiftPopup = [this](int32_t value) { m_popupValue = value; };
        m_text = text;
        Frame(0);  // Start
        return gift;
    }
    // Runs frames of up to `dt` seconds while the local clock moves with them. Long frames
    // stand for stretches where nothing is due (the one-second check runs once per frame).
    void Advance(int seconds, int dt = 30) {
        while (seconds > 0) {
            const int step = std::min(seconds, dt);
            // The clock moves before the frame, so checks made in the frame see the time at its
            // end. The last step is cut to what remains: 70 s in steps of 30 runs as 30, 30 and
            // 10.
            SetNow(m_now + std::chrono::seconds(step));
            Frame(static_cast<float>(step));
            seconds -= step;
        }
    }
    // The frame order without audio and physics: a headless mixer would render minutes of
    // silence for these long frames, and neither is part of the button.
    static void Frame(float dt) {
        engine::Time::BeginFrame(dt);
        engine::ComponentLoop::RunStarts();
        engine::ComponentLoop::RunUpdate();
        engine::TweenManager::Step(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
        engine::ComponentLoop::RunLateUpdate();
        engine::SceneManager::EndFrame(engine::Time::deltaTime());
    }
    bool CountdownShown() const { return m_text && m_text->activeSelf(); }

    engine::GameObject* m_text = nullptr;
    int m_notReady = 0;
    // Last value given to the gift popup. Tests take 0 to mean that it was not opened.
    int m_popupValue = 0;
};

TEST_F(GiftDailyTest, CollectedOnTheHourIsReadyThreeHoursLaterAsTheCountdownEnds) {
    SetNow(At(20000, 10, 0, 0));
    TimeHelper::SetOldDaily(m_now);
    GiftDaily* gift = MakeButton();
    EXPECT_EQ(gift->RemainText(), "03:00:00");
    EXPECT_TRUE(CountdownShown());
    Advance(2 * 3600 + 59 * 60 + 58);  // 12:59:58
    EXPECT_FALSE(gift->IsActive());
    EXPECT_EQ(gift->RemainText(), "00:00:02");
    // One-second frames from here, so that the strike of 13:00:00 and the second after it each get
    // their own check.
    Advance(3, 1);
    EXPECT_TRUE(gift->IsActive());
    EXPECT_EQ(gift->RemainText(), "00:00:00");
    EXPECT_FALSE(CountdownShown());
    EXPECT_TRUE(gift->IsShaking());
}

TEST_F(GiftDailyTest, CollectedLateInTheHourIsReadyOnTheThirdHourBoundaryBeforeTheCountdownEnds) {
    SetNow(At(20000, 10, 59, 30));
    TimeHelper::SetOldDaily(m_now);
    GiftDaily* gift = MakeButton();
    // 7229 s after 10:59:30 only 11:00 and 12:00 have struck, so the gift is one strike short.
    Advance(2 * 3600 + 29);  // 12:59:59
    EXPECT_FALSE(gift->IsActive());
    Advance(2, 1);
    EXPECT_TRUE(gift->IsActive());
    // Ready came at 13:00:00, 7230 s after collection, which leaves 10800 - 7230 = 3570 s, or
    // 59:30. The text stays there although the clock has gone one second further.
    EXPECT_EQ(gift->RemainText(), "00:59:30");
    EXPECT_FALSE(CountdownShown());
}

TEST_F(GiftDailyTest, OpeningTheMenuFiveHoursLaterIsReadyAtOnceAndAFreshInstallStartsAtThreeHours) {
    SetNow(At(20000, 15, 0, 0));
    TimeHelper::SetOldDaily(At(20000, 10, 0, 0));
    GiftDaily* gift = MakeButton();
    EXPECT_TRUE(gift->IsActive());
    EXPECT_FALSE(CountdownShown());
    EXPECT_EQ(gift->RemainText(), "00:00:00");
    // Removes the first button at once, so that only the second one is alive when the stored time
    // is deleted and written anew.
    engine::DestroyImmediate(gift->gameObject());

    engine::PlayerPrefs::DeleteAll();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Keys::GiftDaily));
    GiftDaily* fresh = MakeButton();
    // With no stored time, the button writes the present one as it starts, so a new player waits
    // the full three hours.
    EXPECT_EQ(engine::PlayerPrefs::GetString(Keys::GiftDaily), TimeHelper::ToText(m_now));
    EXPECT_EQ(fresh->RemainText(), "03:00:00");
    EXPECT_FALSE(fresh->IsActive());
}

TEST_F(GiftDailyTest, ClockSetBackWaitsUntilTheClockPassesTheStoredTimeWithoutFailing) {
    SetNow(At(20000, 10, 0, 0));
    TimeHelper::SetOldDaily(At(20000, 12, 30, 0));  // collected "in the future"
    // The strike counters refuse a start that lies after the end. The button must therefore handle
    // this case itself, as the checks below show by finding the countdown held at three hours.
    EXPECT_THROW(TimeHelper::HourStrikesBetween(TimeHelper::OldDaily(), m_now), std::invalid_argument);
    try {
        TimeHelper::SecondStrikesBetween(TimeHelper::OldDaily(), m_now);
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "from must not be after to");
    }
    GiftDaily* gift = MakeButton();
    EXPECT_EQ(gift->RemainText(), "03:00:00");
    Advance(2 * 3600);  // 12:00: still before the stored time
    EXPECT_FALSE(gift->IsActive());
    EXPECT_EQ(gift->RemainText(), "03:00:00");
    EXPECT_TRUE(CountdownShown());
    Advance(3600 + 3 * 3600 - 31 * 60);  // 15:29: the third boundary after 12:xx is 15:00
    EXPECT_TRUE(gift->IsActive());
    gift->OnClick();
    EXPECT_EQ(m_popupValue, 5);
}

TEST_F(GiftDailyTest, ClockSetBackHoldsTheCountdownAtThreeHoursOnEveryFrameUntilTheClockPassesTheStoredTime) {
    using namespace std::chrono;
    SetNow(At(20000, 10, 0, 0));
    TimeHelper::SetOldDaily(At(20000, 10, 0, 2));  // two seconds ahead of the clock
    GiftDaily* gift = MakeButton();
    // Seeded with the present text, so the checks in the loop hold even for a frame in which the
    // callback does not fire.
    std::string shown = gift->RemainText();
    gift->onCountdownText = [&shown](const std::string& text) { shown = text; };
    // 90 frames of 16 ms make 1.44 s, so the clock ends at 10:00:01.44, still short of the stored
    // 10:00:02.
    for (int frame = 0; frame < 90; ++frame) {  // 1.5 s at 60 frames per second
        SetNow(m_now + milliseconds(16));
        Frame(0.016f);
        ASSERT_EQ(shown, "03:00:00") << "frame " << frame;
    }
    Advance(5, 1);  // 10:00:06.44: four seconds past the stored time
    EXPECT_FALSE(gift->IsActive());
    // Four seconds have struck from 10:00:02 to 10:00:06.44, and 03:00:00 less four seconds is
    // 02:59:56.
    EXPECT_EQ(shown, "02:59:56");
}

TEST_F(GiftDailyTest, PressingBeforeReadyShowsNotReadyAndCollectingRestartsTheTimer) {
    SetNow(At(20000, 9, 0, 0));
    TimeHelper::SetOldDaily(At(20000, 5, 0, 0));
    GiftDaily* gift = MakeButton();
    ASSERT_TRUE(gift->IsActive());
    // Lets the ready button shake for a while, so that collecting has to stop a running shake and
    // turn the button back to angle 0.
    Advance(10);
    gift->OnClick();
    EXPECT_EQ(m_popupValue, 5);
    EXPECT_EQ(m_notReady, 0);
    // Collecting stores the present time as the new start of the wait, which is why a second press
    // at the same moment is too early.
    EXPECT_EQ(TimeHelper::OldDaily(), m_now);
    EXPECT_FALSE(gift->IsActive());
    EXPECT_FALSE(gift->IsShaking());
    EXPECT_EQ(gift->transform()->localEulerAngles().z, 0);
    EXPECT_EQ(gift->RemainText(), "03:00:00");
    EXPECT_TRUE(CountdownShown());

    m_popupValue = 0;
    gift->OnClick();
    EXPECT_EQ(m_notReady, 1);
    EXPECT_EQ(m_popupValue, 0);
}

TEST_F(GiftDailyTest, DestroyingTheButtonCancelsItsCheckAndUnsubscribes) {
    SetNow(At(20000, 10, 0, 0));
    TimeHelper::SetOldDaily(m_now);
    GiftDaily* gift = MakeButton();
    // One of the two subscribers is the button. The other is still there after the button has
    // gone.
    EXPECT_EQ(TimeHelper::onGiftDailyHourChanged().Count(), 2u);
    engine::Destroy(gift->gameObject());
    // Four hours cross several hour strikes, at which a check or subscription that outlived the
    // button would still act on it.
    Advance(4 * 3600);
    EXPECT_EQ(TimeHelper::onGiftDailyHourChanged().Count(), 1u);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST(TimeHelperTest, HourAndSecondStrikes) {
    using namespace std::chrono;
    // Builds a time on one fixed day. Adding days{1} to the result gives a time past midnight.
    auto at = [](int h, int m, int s, int ms = 0) {
        return TimeHelper::DateTime{days{20000} + hours{h} + minutes{m} + seconds{s} + milliseconds{ms}};
    };
    struct Case {
        TimeHelper::DateTime from, to;
        int64_t hours, seconds;
    };
    // Strikes count the boundaries crossed, not the time elapsed. From 10:59:30 to 13:00:00 is
    // little over two hours but three strikes, while 10:00:00 to 12:59:59 is nearly three hours
    // with two. Likewise the 0.2 s from 10:00:00.900 to 10:00:01.100 cross one second.
    for (const Case& c :
         {Case{at(10, 0, 0), at(13, 0, 0), 3, 10800}, Case{at(10, 59, 30), at(13, 0, 0), 3, 7230},
          Case{at(10, 0, 0), at(12, 59, 59), 2, 10799}, Case{at(10, 0, 0, 900), at(10, 0, 1, 100), 0, 1},
          Case{at(23, 30, 0), at(0, 30, 0) + days{1}, 1, 3600}}) {
        EXPECT_EQ(TimeHelper::HourStrikesBetween(c.from, c.to), c.hours);
        EXPECT_EQ(TimeHelper::SecondStrikesBetween(c.from, c.to), c.seconds);
    }
    EXPECT_FALSE(TimeHelper::FromText("12a"));
    EXPECT_FALSE(TimeHelper::FromText(""));
    // The text form keeps the milliseconds, so a stored time reads back exactly.
    EXPECT_EQ(TimeHelper::FromText(TimeHelper::ToText(at(1, 2, 3, 4))), at(1, 2, 3, 4));
}

}  // namespace
