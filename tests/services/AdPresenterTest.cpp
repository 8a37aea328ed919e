/*
 * Plays short clips and an image through AdPresenter and checks what the player and the game would
 * notice. Record turns the presenter's callbacks into words in a Seen, so a whole run can be
 * compared as one line such as "first q1 q2 q3 complete close". Meanwhile the tests poll
 * AdPresenter::CurrentView for the clock, the countdown and the close button. The presenter is
 * static and shows one ad at a time, so its state is shared by everything here. Nothing advances
 * unless frames are pumped, so a test pumps until a condition holds and then checks.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AppEvents.h"
#include "engine/core/Time.h"
#include "services/AdPresenter.h"
#include "services/ServiceFixture.h"

namespace {

// The fixture clips lie beside the shipped assets folder, not in it, so the path climbs out one
// level first. The result is passed on as a full path, unlike the short asset names such as
// "demo/pick.png" used further down.
const std::filesystem::path kClips =
    std::filesystem::path(STRUMLINE_SHIPPED_ASSETS_DIR) / ".." / "tests" / "engine" / "video" / "fixtures";

// The events an ad raised, in order, as one line.
struct Seen {
    // Line joins these with single spaces and no trailing one: {"first", "q1"} gives "first q1",
    // and no events give an empty string.
    std::vector<std::string> events;
    int errorCode = 0;
    std::string why;
    bool closed = false;
    std::string Line() const {
        std::string s;
        for (const auto& e : events) s += (s.empty() ? "" : " ") + e;
        return s;
    }
};

// The callbacks keep a reference to seen, so it must outlive the ad they are handed to. The
// error's code and text go into their own fields, which keeps the line down to bare event names.
AdPresenterEvents Record(Seen& seen) {
    AdPresenterEvents e;
    e.onFirstFrame = [&seen] { seen.events.emplace_back("first"); };
    e.onQuartile = [&seen](int q) { seen.events.push_back("q" + std::to_string(q)); };
    e.onComplete = [&seen] { seen.events.emplace_back("complete"); };
    e.onSkip = [&seen] { seen.events.emplace_back("skip"); };
    e.onClick = [&seen] { seen.events.emplace_back("click"); };
    e.onError = [&seen](int code, const std::string& why) {
        seen.events.emplace_back("error");
        seen.errorCode = code;
        seen.why = why;
    };
    // The flag is what UntilClosed waits on. It is set after the word is added, so the line is
    // complete once the wait returns.
    e.onClose = [&seen] {
        seen.events.emplace_back("close");
        seen.closed = true;
    };
    return e;
}

// Leaves the duration, skip offset, click address and rewarded flag at their defaults, so a test
// sets just what it is about.
AdCreative Video(const std::string& clip) {
    AdCreative c;
    c.file = kClips / clip;
    c.source = "test";
    return c;
}

// GoogleTest builds a new fixture object for each test, so m_seen starts empty every time; a test
// that shows several ads has to reset it itself.
class AdPresenterTest : public ServiceFixture {
protected:
    bool Shows(const AdCreative& c) { return AdPresenter::Show(c, Record(m_seen)); }
    bool UntilClosed() {
        return PumpUntil([&] { return m_seen.closed; }, 30);
    }
    // Also stops when there is no view any more, so an ad that closed early does not use up the 30
    // seconds. A true result therefore means "reached or gone", and a test that needs the ad still
    // has to look at the view.
    bool UntilClock(double sec) {
        return PumpUntil(
            [&] {
                auto v = AdPresenter::CurrentView();
                return !v || v->clockSec >= sec;
            },
            30);
    }
    Seen m_seen;
};

TEST_F(AdPresenterTest, AVideoPlaysToItsEndWithItsEventsInOrderAndTheGameBeneathPausedAndDucked) {
    engine::Time::SetTimeScale(1);
    const float duckBefore = engine::AudioSystem::mixer().duck();
    ASSERT_TRUE(Shows(Video("tone.webm")));
    EXPECT_TRUE(AdPresenter::IsShowing());
    // The refused second call gets empty callbacks, so it could not add to m_seen, and the first
    // ad carries on undisturbed.
    EXPECT_FALSE(AdPresenter::Show(Video("tone.webm"), {}));  // one at a time
    ASSERT_TRUE(PumpUntil([&] { return !m_seen.events.empty(); }));
    EXPECT_EQ(m_seen.Line(), "first");
    // The game's time stands still from the first frame on, so the ad's own clock cannot depend on
    // scaled time.
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::mixer().duck(), AdPresenter::kDuckGain);
    const auto view = AdPresenter::CurrentView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->pictureShown);
    EXPECT_NEAR(view->durationSec, 2.0, 0.1);  // the file's own, none was given
    EXPECT_EQ(view->countdown, "Ad 2");
    EXPECT_FALSE(view->closeVisible);  // not skippable: only at the end
    EXPECT_FALSE(AdPresenter::TapClose());
    // The sound reached the mixer: the clock follows what the virtual device consumed.
    ASSERT_TRUE(UntilClock(1.2));
    // At 1.2 s of a clip of about 2 s some 0.8 s remain, and the countdown shows that as 1 rather
    // than cutting it down to 0.
    EXPECT_EQ(AdPresenter::CurrentView()->countdown, "Ad 1");
    // Ended and closed are two separate states: at the end the view stays, now with a close
    // button, and the close event comes later.
    ASSERT_TRUE(PumpUntil([&] { return AdPresenter::CurrentView() && AdPresenter::CurrentView()->ended; }, 30));
    EXPECT_EQ(m_seen.Line(), "first q1 q2 q3 complete");
    EXPECT_TRUE(AdPresenter::CurrentView()->closeVisible);
    ASSERT_TRUE(UntilClosed());  // by itself, after its hold at the end
    EXPECT_EQ(m_seen.Line(), "first q1 q2 q3 complete close");
    EXPECT_FALSE(AdPresenter::IsShowing());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::mixer().duck(), duckBefore);
    EXPECT_TRUE(LoggedStartingWith("Ads - first frame of tone.webm after "));
}

TEST_F(AdPresenterTest, InTheBackgroundTheAdWaitsWhereItIsAndPlaysOnWhenTheGameComesBack) {
    ASSERT_TRUE(Shows(Video("tone.webm")));
    ASSERT_TRUE(UntilClock(0.6));
    engine::AppEvents::RaisePause(true);
    // The predicate is never true, so the call simply runs frames for 0.2 s. That lets the pause
    // take hold before the position is noted, because the later comparison is exact.
    PumpUntil([] { return false; }, 0.2);
    const double at = AdPresenter::CurrentView()->clockSec;
    // Longer than the whole clip: nothing may end or move meanwhile.
    PumpUntil([] { return false; }, 2.5);
    ASSERT_TRUE(AdPresenter::CurrentView());
    EXPECT_TRUE(AdPresenter::CurrentView()->paused);
    EXPECT_EQ(AdPresenter::CurrentView()->clockSec, at);
    // The clip was stopped soon after 0.6 s of about 2 s, past the first quarter at 0.5 s and
    // short of the half at 1.0 s, so q1 is the one quartile due.
    EXPECT_EQ(m_seen.Line(), "first q1");
    engine::AppEvents::RaisePause(false);
    int frames = 0;
    // Six frames are enough to see the ad running again. Had the 2.5 s in the background been
    // counted, the clock would be far beyond the 0.3 s allowed here.
    PumpUntil([&] { return ++frames >= 6; });
    EXPECT_FALSE(AdPresenter::CurrentView()->paused);
    EXPECT_LT(AdPresenter::CurrentView()->clockSec, at + 0.3) << "the sound goes on from where it held";
    ASSERT_TRUE(UntilClosed());
    EXPECT_EQ(m_seen.Line(), "first q1 q2 q3 complete close");
}

TEST_F(AdPresenterTest, TheCloseButtonAppearsAtTheSkipOffsetAndClosingThenIsASkip) {
    AdCreative c = Video("tone.mp4");
    c.skipAfterSec = 1.0;
    ASSERT_TRUE(Shows(c));
    ASSERT_TRUE(PumpUntil([&] { return AdPresenter::CurrentView() && AdPresenter::CurrentView()->pictureShown; }));
    // Two countdowns share the text: about 2 s to the end of the clip and 1 s to the skip offset.
    EXPECT_EQ(AdPresenter::CurrentView()->countdown, "Ad 2   Skip in 1");
    ASSERT_TRUE(UntilClock(0.9));
    EXPECT_FALSE(AdPresenter::CurrentView()->closeVisible);
    EXPECT_FALSE(AdPresenter::TapClose());
    ASSERT_TRUE(PumpUntil([&] { return AdPresenter::CurrentView()->closeVisible; }));
    EXPECT_GE(AdPresenter::CurrentView()->clockSec, 1.0);
    EXPECT_TRUE(AdPresenter::TapClose());
    // The skip comes just after 1.0 s of a clip of about 2 s, so q1 and q2 have been raised but q3
    // and complete have not. Both skip and close are raised inside TapClose, since no frame is
    // pumped in between.
    EXPECT_EQ(m_seen.Line(), "first q1 q2 skip close");
    EXPECT_FALSE(AdPresenter::IsShowing());
}

TEST_F(AdPresenterTest, ARewardedVideoShowsNoCloseButtonBeforeItsEndWhateverItsSkipOffset) {
    AdCreative c = Video("tone.webm");
    c.rewarded = true;
    // An offset well inside the clip, so a close button that followed it would appear long before
    // the end and set early.
    c.skipAfterSec = 0.2;
    ASSERT_TRUE(Shows(c));
    bool early = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            auto v = AdPresenter::CurrentView();
            // Tries the tap on every frame before the end as well as looking at the button,
            // because a hidden button alone would not prove that a tap is refused.
            if (v && !v->ended && (v->closeVisible || AdPresenter::TapClose())) early = true;
            return v && v->ended;
        },
        30));
    EXPECT_FALSE(early);
    EXPECT_EQ(AdPresenter::CurrentView()->countdown, "");
    EXPECT_TRUE(AdPresenter::CurrentView()->closeVisible);
    EXPECT_TRUE(AdPresenter::TapClose());  // at the end: a close, not a skip
    EXPECT_EQ(m_seen.Line(), "first q1 q2 q3 complete close");
}

TEST_F(AdPresenterTest, TappingTheCreativeOpensItsAddressOnceCountedAndKeepsItShowing) {
    std::vector<std::string> opened;
    // Stands in for the system's browser: it notes the address and reports success. It writes to a
    // local vector, so the taps must happen while this test runs.
    AdPresenter::SetLinkOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    AdCreative c = Video("silent.webm");
    c.clickUrl = "https://example.com/strumline";
    ASSERT_TRUE(Shows(c));
    EXPECT_FALSE(AdPresenter::TapCreative());  // nothing on screen yet
    ASSERT_TRUE(PumpUntil([&] { return AdPresenter::CurrentView() && AdPresenter::CurrentView()->pictureShown; }));
    EXPECT_TRUE(AdPresenter::TapCreative());
    EXPECT_TRUE(AdPresenter::TapCreative());
    // Both taps open the address, yet the event line below holds a single click: opening repeats,
    // counting does not.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/strumline", "https://example.com/strumline"}));
    EXPECT_TRUE(AdPresenter::IsShowing());
    EXPECT_TRUE(Logged("Ads - click through https://example.com/strumline"));
    ASSERT_TRUE(UntilClosed());
    EXPECT_EQ(m_seen.Line(), "first click q1 q2 q3 complete close");
}

TEST_F(AdPresenterTest, ACreativeThatDoesNotPlayEndsWithErrorThenCloseAndRestoresTheGame) {
    const auto bad = m_dir / "bad.webm";
    std::ofstream(bad) << "not a video at all";
    // Three ways to fail: a file that is no video, a file that does not exist, and a clip with
    // sound but no picture.
    for (const auto& file : {bad, m_dir / "missing.webm", kClips / "sound-only.webm"}) {
        // Resets the same object instead of making a new one, since the callbacks refer to m_seen
        // itself.
        m_seen = {};
        AdCreative c = Video("x");
        c.file = file;
        // Show accepts a file that cannot play; the failure arrives later through onError,
        // followed by onClose, so a caller can rely on the close in both cases.
        ASSERT_TRUE(Shows(c));
        ASSERT_TRUE(UntilClosed()) << file;
        EXPECT_EQ(m_seen.Line(), "error close") << file;
        EXPECT_EQ(m_seen.errorCode, 405);
        EXPECT_FALSE(m_seen.why.empty());
        EXPECT_FLOAT_EQ(engine::AudioSystem::mixer().duck(), 1.f);
        EXPECT_EQ(engine::Time::timeScale(), 1.f);
    }
    EXPECT_FALSE(AdPresenter::CanPlay(bad));
    EXPECT_FALSE(AdPresenter::CanPlay(kClips / "sound-only.webm"));
    EXPECT_TRUE(AdPresenter::CanPlay(kClips / "tone.mp4"));
    EXPECT_TRUE(AdPresenter::CanPlay("ads/house.webm"));  // an asset
}

TEST_F(AdPresenterTest, AnImageShowsForItsDuration) {
    AdCreative c;
    c.kind = AdCreative::Kind::Image;
    c.file = "demo/pick.png";
    c.durationSec = 1.0;
    c.skipAfterSec = 0.5;
    ASSERT_TRUE(Shows(c));
    ASSERT_TRUE(PumpUntil([&] { return AdPresenter::CurrentView() && AdPresenter::CurrentView()->pictureShown; }));
    // Half a second to the skip offset is shown as 1, so the text does not reach 0 while the
    // player still has to wait.
    EXPECT_EQ(AdPresenter::CurrentView()->countdown, "Ad 1   Skip in 1");
    // Frames of 1/60 s: the end comes on the 60th after the picture, not before.
    int frames = 0;
    // Drives the frames directly to count them: 60 frames of 1/60 s make the 1.0 s duration. The
    // limit of 200 ends the loop if the image does not end, and the tolerance of one frame covers
    // rounding in the summed steps.
    while (!AdPresenter::CurrentView()->ended && frames < 200) {
        m_app.Frame(1.f / 60);
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_EQ(m_seen.Line(), "first q1 q2 q3 complete");
    ASSERT_TRUE(UntilClosed());
    EXPECT_TRUE(AdPresenter::CanPlay("demo/pick.png"));
}

}  // namespace
