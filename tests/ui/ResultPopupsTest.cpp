/*
 * Checks what the player sees once a level is over: the result popup with its stars, rewards and
 * statistics, the revive offer with its countdown, and the pause on top of it. Result tests set
 * the score and the outcome by hand and create the popup directly; revive tests go through the
 * level's own Gameover and wait for the offer. Ads are played by lambdas that the tests install as
 * providers, which answer at once, later, or with a failure. The last two tests call the
 * statistics functions alone, with no level loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/AppEvents.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GlobalManager.h"
#include "gameplay/MusicManager.h"
#include "gameplay/LevelFixture.h"
#include "services/AdHelper.h"
#include "services/AnalyticService.h"
#include "ui/SoundManager.h"
#include "ui/popups/CompletePopup.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/PausePopup.h"
#include "ui/popups/PopupHelper.h"
#include "ui/popups/ResultStatsUI.h"
#include "ui/popups/RevivePopup.h"

namespace {

// A level on the catalog's "Test Click" (id 0: 0/5/10/20 gems for 0-3 stars) whose result
// is set by hand, so each case picks its stars.
class ResultPopups : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_NE(SongsFactory::EnsureLoaded(), nullptr);
        Load({Tap(40.f, 0)}, 60.f);
        Frames(2);
        // Set after the load, so that Complete's score alone decides the stars: 210 of 300 earns
        // two.
        gm->m_maxScorePerfect = 300;
    }
    void TearDown() override {
        // The providers are shared by all tests and their lambdas refer to a test's own variables,
        // so they must not stay installed for the next one.
        AdHelper::videoProvider() = nullptr;
        AdHelper::interstitialProvider() = nullptr;
        LevelFixture::TearDown();
    }
    // Ends the level with `score` (300 is the all-Perfect score: 100 per star).
    CompletePopup* Complete(int score, bool lost = false) {
        // State, score and outcome must be in place before the popup is made: it fills its texts
        // and pays the reward as it is created.
        gm->m_gameState = GameState::Finish;
        gm->SetScore(score);
        gm->isLose = lost;
        // Drops earlier sounds, so the next read starts with the popup's own.
        Sound()->TakePlayed();
        return PopupHelper::CreateCompletePopup(Canvas());
    }
    static engine::Transform* Canvas() { return GameDataManager::MainCanvas()->transform(); }
    static SoundManager* Sound() { return GlobalManager::Instance()->Sound(); }
    // A missing label gives "(none)", which fails the comparison with a readable message and
    // avoids following an empty reference.
    static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : "(none)"; }
    static float Alpha(CompletePopup* p, int i) { return p->_listStar[static_cast<size_t>(i)]->color().a; }
    static bool Shown(CompletePopup* p, int i) {
        return p->_listStar[static_cast<size_t>(i)]->gameObject()->activeSelf();
    }
    // Sounds played from now until `seconds` have passed, each with the time it was heard.
    std::vector<std::pair<std::string, float>> SoundsFor(float seconds) {
        std::vector<std::pair<std::string, float>> heard;
        const int n = static_cast<int>(seconds / kDt);
        // Counts from 1, so a sound is stamped with the end of its frame: one heard in frame 30 is
        // at 0.5 s. Reading after each single frame is what ties a sound to its time.
        for (int i = 1; i <= n; ++i) {
            Frames(1);
            for (auto& name : Sound()->TakePlayed()) heard.emplace_back(name, static_cast<float>(i) * kDt);
        }
        return heard;
    }
    static std::vector<std::string> Starred(const std::vector<std::pair<std::string, float>>& heard) {
        std::vector<std::string> names;
        // A search limited to position 0 can match at the start alone, so this keeps the names
        // that begin with "CompleteStar", in the order heard.
        for (const auto& [name, at] : heard)
            if (name.rfind("CompleteStar", 0) == 0) names.push_back(name);
        return names;
    }
};

TEST_F(ResultPopups, TwoStarsLandAtHalfASecondAndThreeTenthsLaterWithTheirSounds) {
    // Read before the popup is made, because the reward is paid during its creation and not when a
    // button is pressed.
    const int gems = UserDataHelper::UserData().Gem();
    CompletePopup* popup = Complete(210);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(gm->Star(), 2);
    EXPECT_EQ(Text(popup->_tmpScore), "210");
    EXPECT_EQ(Text(popup->_tmpGemReward), "+10");
    EXPECT_EQ(Text(popup->_tmpExpReward), "+10");
    EXPECT_EQ(Text(popup->_tmpNameSong), "Test Click");
    EXPECT_EQ(UserDataHelper::UserData().Gem(), gems + 10);
    ASSERT_EQ(popup->_listStar.size(), 3u);
    // Earned stars are active from the start but transparent until they land; the one not earned
    // is inactive.
    EXPECT_TRUE(Shown(popup, 0) && Shown(popup, 1));
    EXPECT_FALSE(Shown(popup, 2));
    // -1 means not landed yet; the first frame with any opacity fixes the time, and later frames
    // leave it alone.
    float star0 = -1, star1 = -1;
    for (int i = 1; i <= 90; ++i) {
        Frames(1);
        if (star0 < 0 && Alpha(popup, 0) > 0) star0 = static_cast<float>(i) * kDt;
        if (star1 < 0 && Alpha(popup, 1) > 0) star1 = static_cast<float>(i) * kDt;
    }
    EXPECT_NEAR(star0, 0.5f, 2 * kDt);
    EXPECT_NEAR(star1, 0.8f, 2 * kDt);
    EXPECT_FLOAT_EQ(Alpha(popup, 0), 1.f);
    EXPECT_FLOAT_EQ(popup->_listStar[1]->transform()->localScale().x, 1.f);
    Frames(30);
    // The sounds were taken frame by frame above: check them on a second popup.
    popup->OnClickPopupBackground();
    // Gives the first popup a second to close before the next is made.
    Frames(60);
    popup = Complete(210);
    // Long enough for both landings, at 0.5 s and 0.8 s, and for the buttons to reach full size.
    const auto heard = SoundsFor(1.2f);
    ASSERT_EQ(Starred(heard), (std::vector<std::string>{"CompleteStar1", "CompleteStar2"}));
    for (const auto& [name, at] : heard) {
        if (name == "CompleteStar1") {
            EXPECT_NEAR(at, 0.5f, 2 * kDt);
        } else if (name == "CompleteStar2") {
            EXPECT_NEAR(at, 0.8f, 2 * kDt);
        }
    }
    EXPECT_FLOAT_EQ(popup->_homeBtn->transform()->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(popup->_restartBtn->transform()->localScale().x, 1.f);
}

TEST_F(ResultPopups, ALostLevelShowsNoStarAndTheZeroStarRewardAndBestKeepsTheHigherScore) {
    // The stored song starts with a best of 250 and two stars. The lost run's 280 raises the best
    // score but not the stars, and the later 100 changes neither.
    UserDataHelper::UserData().AddOrUpdateSong(
        std::make_shared<SongInfo>(0, "Test Click", 250, 2, SongState::Unlock, false));
    CompletePopup* popup = Complete(280, true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(gm->Star(), 0);
    EXPECT_EQ(Text(popup->_tmpGemReward), "+0");
    EXPECT_EQ(Text(popup->_tmpExpReward), "+2");
    EXPECT_EQ(Text(popup->_tmpBestScore), "Best : 280");
    // 1.5 s, well past the time the first two stars would have landed.
    Frames(90);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(popup, i));
    EXPECT_EQ(UserDataHelper::UserData().GetSongInfo(0)->star, 2);
    popup->OnClickPopupBackground();
    Frames(60);
    popup = Complete(100);
    EXPECT_EQ(Text(popup->_tmpBestScore), "Best : 280");
}

TEST_F(ResultPopups, AWatchedX2PaysOnceMoreHidesItsButtonAndCancelsStarsAndTheInterstitial) {
    int videos = 0, interstitials = 0;
    // Answers inside the request itself, so the payment can be checked right after OnX2Reward,
    // with no frame between.
    AdHelper::videoProvider() = [&](RewardType type, std::function<void()> watched, std::function<void()>) {
        EXPECT_EQ(type, RewardType::MultiplyRewards);
        ++videos;
        watched();
    };
    AdHelper::interstitialProvider() = [&](ClickShowAdsType, std::function<void()> ok, std::function<void()>) {
        ++interstitials;
        ok();
    };
    CompletePopup* popup = Complete(300);
    // Read after the popup has paid its normal 20 for three stars, so the 20 checked below is the
    // extra payment alone.
    const int gems = UserDataHelper::UserData().Gem();
    // 0.167 s, before the first star is due at 0.5 s, so all three are still to come when the
    // video cancels them.
    Frames(10);
    popup->OnX2Reward();
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(UserDataHelper::UserData().Gem(), gems + 20);
    EXPECT_EQ(Text(popup->_tmpGemReward), "+20");
    EXPECT_FALSE(popup->_btnRewardX2->activeSelf());
    EXPECT_FALSE(popup->_loadingAnim->activeSelf());
    // One second past the 30 s after which the interstitial would be asked for.
    Frames(static_cast<int>(31.f / kDt));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Alpha(popup, i), 0.f);
    EXPECT_EQ(interstitials, 0);
}

TEST_F(ResultPopups, WithoutAButtonTheInterstitialIsAskedForAfterThirtySeconds) {
    std::vector<float> asked;
    float t = 0;
    // Notes the test's own clock at each request, then reports failure, after which the loading
    // indicator must be hidden again.
    AdHelper::interstitialProvider() = [&](ClickShowAdsType type, std::function<void()>, std::function<void()> fail) {
        EXPECT_EQ(type, ClickShowAdsType::IntertitialAds);
        asked.push_back(t);
        fail();
    };
    CompletePopup* popup = Complete(150);
    // Goes on for 2 s past the expected request, so that a second one would show in the count.
    while (t < 32.f) {
        Frames(1);
        t += kDt;
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0], 30.f, 2 * kDt);
    ASSERT_NE(popup->_loadingAnim.Get(), nullptr);
    EXPECT_FALSE(popup->_loadingAnim->activeSelf());
}

TEST_F(ResultPopups, AnX2VideoNotWatchedSaysAdsFailAndKeepsTheOffer) {
    CompletePopup* popup = Complete(300);
    const int gems = UserDataHelper::UserData().Gem();
    // No provider is installed here, and the popup must take that as a video not watched: no gems,
    // and the button stays.
    popup->OnX2Reward();
    Frames(2);
    EXPECT_EQ(UserDataHelper::UserData().Gem(), gems);
    EXPECT_TRUE(popup->_btnRewardX2->activeSelf());
    NoticationPopup* notice = PopupHelper::NotificationPopup().Get();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "Ads Fail");
}

TEST_F(ResultPopups, FavouriteFlipsAndSavesAndReplayRestartsInPlace) {
    CompletePopup* popup = Complete(150);
    popup->OnFavorites();
    ASSERT_NE(UserDataHelper::UserData().GetSongInfo(0), nullptr);
    EXPECT_TRUE(UserDataHelper::UserData().GetSongInfo(0)->isFavorites);
    EXPECT_EQ(UserDataHelper::UserData().GetSongInfo(0)->bestScore, 150);
    // The current song and the stored one must be the same object, so that a change to one is seen
    // in the other.
    EXPECT_EQ(GameDataManager::SongInfoCurrent(), UserDataHelper::UserData().GetSongInfo(0));
    popup->OnFavorites();
    EXPECT_FALSE(UserDataHelper::UserData().GetSongInfo(0)->isFavorites);
    engine::Ref<CompletePopup> ref(popup);
    popup->OnReplay();
    // The level restarts within the OnReplay call, while the popup still needs frames to close;
    // hence the wait before its reference is read.
    EXPECT_EQ(gm->m_gameState, GameState::Playing);
    EXPECT_EQ(gm->LifePlayer(), 3);
    Frames(60);
    EXPECT_EQ(ref.Get(), nullptr);
}

class RevivePopups : public ResultPopups {
protected:
    RevivePopup* Offer() {
        gm->Gameover();
        // The offer opens some time after the last life is lost, so up to 120 frames (2 s) are
        // allowed. The result is null if none came.
        FramesUntil([] { return engine::SceneManager::FindObjectOfType<RevivePopup>() != nullptr; }, 120);
        return engine::SceneManager::FindObjectOfType<RevivePopup>();
    }
};

TEST_F(RevivePopups, TheCountdownReadsThreeTwoOneZeroAndTheLostResultReplacesItAfterFourPointTwoSeconds) {
    RevivePopup* popup = Offer();
    ASSERT_NE(popup, nullptr);
    engine::Ref<RevivePopup> ref(popup);
    // The first digit is read before a frame runs; the loop then adds a digit when the text
    // changes, so each appears once.
    std::vector<std::string> digits{popup->_txtTimeCoolDown->text()};
    float replacedAt = -1;
    // Ends when the result appears, or after 300 frames (5 s), leaving -1 to fail the time check.
    for (int i = 1; i <= 300 && replacedAt < 0; ++i) {
        Frames(1);
        // The offer may go away during the loop, so it is read through its reference on every
        // frame.
        if (RevivePopup* p = ref.Get(); p && p->_txtTimeCoolDown->text() != digits.back())
            digits.push_back(p->_txtTimeCoolDown->text());
        if (engine::SceneManager::FindObjectOfType<CompletePopup>()) replacedAt = static_cast<float>(i) * kDt;
    }
    EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_NEAR(replacedAt, 4.2f, 3 * kDt);
    EXPECT_TRUE(gm->isLose);
    EXPECT_EQ(gm->Star(), 0);
    Frames(60);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(RevivePopups, AWatchedVideoRevivesEveryTimeAndAnUnwatchedOneLetsTheCountdownRun) {
    int videos = 0;
    bool watch = true;
    // Reads the flag at the time of the request, so the test can switch from watched to unwatched
    // without a new provider.
    AdHelper::videoProvider() = [&](RewardType type, std::function<void()> watched, std::function<void()> failed) {
        EXPECT_EQ(type, RewardType::Continue);
        ++videos;
        (watch ? watched : failed)();
    };
    // Two rounds, to show that one revive does not use up the next offer.
    for (int round = 0; round < 2; ++round) {
        RevivePopup* popup = Offer();
        ASSERT_NE(popup, nullptr);
        Frames(30);
        popup->OnRevive();
        EXPECT_EQ(gm->m_gameState, GameState::Playing);
        EXPECT_EQ(gm->LifePlayer(), 1);
        // 5 s, longer than the whole 4.2 s offer: a countdown still running would have brought up
        // the lost result.
        Frames(300);
        EXPECT_EQ(engine::SceneManager::FindObjectOfType<CompletePopup>(), nullptr);
        EXPECT_EQ(engine::SceneManager::FindObjectOfType<RevivePopup>(), nullptr);
    }
    EXPECT_EQ(gm->m_stats.revives, 2);
    watch = false;
    RevivePopup* popup = Offer();
    popup->OnRevive();
    // A failed video changes nothing in the level; the countdown runs on and ends in the result
    // popup.
    EXPECT_EQ(gm->m_gameState, GameState::Finish);
    FramesUntil([] { return engine::SceneManager::FindObjectOfType<CompletePopup>() != nullptr; }, 300);
    EXPECT_NE(engine::SceneManager::FindObjectOfType<CompletePopup>(), nullptr);
    EXPECT_EQ(videos, 3);
}

// Queues the press and the release together; neither is handled until the next frame runs.
void Key(engine::KeyCode key) {
    engine::Input::QueueKey(key, true);
    engine::Input::QueueKey(key, false);
}

// Null while no pause popup is open, so a caller must have paused first.
PausePopup* PauseMenu() { return engine::SceneManager::FindObjectOfType<PausePopup>(); }

// A phone that rings during the offer: the countdown stops where it is for as long as the
// player is away, and the result still comes 4.2 s of offer after it opened.
TEST_F(RevivePopups, ALostFocusOrEscapeFreezesTheCountdownWhereItIsUntilTheResume) {
    RevivePopup* popup = Offer();
    ASSERT_NE(popup, nullptr);
    engine::Ref<RevivePopup> ref(popup);
    std::vector<std::string> digits{popup->_txtTimeCoolDown->text()};
    // Raised by the run helper alone: the frames spent paused, and those waiting for the resume to
    // finish, do not count.
    int offered = 0;  // frames of running offer
    const auto run = [&](int frames) {
        for (int i = 0; i < frames && ref.Get(); ++i) {
            Frames(1);
            ++offered;
            if (RevivePopup* p = ref.Get(); p && p->_txtTimeCoolDown->text() != digits.back())
                digits.push_back(p->_txtTimeCoolDown->text());
        }
    };
    // One way to leave the offer and the matching way to return; both ways are tried in turn on
    // the same offer.
    struct Away {
        const char* name;
        std::function<void()> leave, back;
    };
    for (const Away& away :
         {Away{"focus lost", [] { engine::AppEvents::RaiseFocusLost(); }, [] { PauseMenu()->OnResume(); }},
          Away{"Escape, then Back", [] { Key(engine::KeyCode::Escape); }, [] { Key(engine::KeyCode::Escape); }}}) {
        SCOPED_TRACE(away.name);
        run(60);
        away.leave();
        run(1);  // the frame that pauses still ran
        ASSERT_TRUE(gm->IsPaused());
        ASSERT_NE(PauseMenu(), nullptr);
        const std::string shown = ref->_txtTimeCoolDown->text();
        const float fill = ref->_clickFill->fillAmount();
        // 10 s, more than twice the whole offer, so even a slow countdown would show a change of
        // digit or fill.
        Frames(600);
        ASSERT_NE(ref.Get(), nullptr);
        EXPECT_EQ(ref->_txtTimeCoolDown->text(), shown);
        EXPECT_EQ(ref->_clickFill->fillAmount(), fill);
        EXPECT_EQ(engine::SceneManager::FindObjectOfType<CompletePopup>(), nullptr);
        away.back();
        // The resume takes some frames to complete; the pause does not end within the call.
        FramesUntil([&] { return !gm->IsPaused(); }, 300);
        ASSERT_FALSE(gm->IsPaused());
        // Resuming lets the offer go on and does not bring the level back to play.
        EXPECT_EQ(gm->m_gameState, GameState::Finish);
    }
    while (ref.Get() && !engine::SceneManager::FindObjectOfType<CompletePopup>() && offered < 600) run(1);
    EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1", "0"}));
    // The two stretches of 61 frames and the last one must add up to about 252 frames, which is
    // 4.2 s.
    EXPECT_NEAR(static_cast<float>(offered) * kDt, 4.2f, 4 * kDt);
    EXPECT_TRUE(gm->isLose);
}

// The video itself may take the focus: the ad wait goes on under the pause, a watched video
// revives the level still paused and the resume starts the song. A restart from the pause
// withdraws the offer, also in the second before it opens.
TEST_F(RevivePopups, AVideoWatchedUnderThePauseRevivesAndARestartWithdrawsTheOffer) {
    std::function<void()> answer;
    // Keeps the answer for later, so the test can lose the focus between asking for the video and
    // its end.
    AdHelper::videoProvider() = [&](RewardType, std::function<void()> watched, std::function<void()>) {
        answer = std::move(watched);
    };
    MusicManager* music = GlobalManager::Instance()->Music();
    RevivePopup* popup = Offer();
    ASSERT_NE(popup, nullptr);
    engine::Ref<RevivePopup> ref(popup);
    Frames(30);
    popup->OnRevive();
    ASSERT_TRUE(answer);
    engine::AppEvents::RaiseFocusLost();
    Frames(1);
    ASSERT_TRUE(gm->IsPaused());
    const float heard = music->TimeCurrent();
    // The video ends while the level is paused: the revive counts at once, but the pause must
    // hold.
    answer();
    EXPECT_EQ(gm->m_gameState, GameState::Playing);
    EXPECT_EQ(gm->LifePlayer(), 1);
    Frames(120);
    EXPECT_TRUE(gm->IsPaused());
    // After 2 s of paused frames the song may have moved by no more than one frame.
    EXPECT_NEAR(music->TimeCurrent(), heard, kDt);
    EXPECT_EQ(ref.Get(), nullptr);
    PauseMenu()->OnResume();
    FramesUntil([&] { return !gm->IsPaused(); }, 300);
    Frames(30);
    // Half a second of frames has run since the resume; asking for half of it leaves room for the
    // song to start.
    EXPECT_GT(music->TimeCurrent(), heard + 0.25f);

    // After 90 frames (1.5 s) the offer is already open; after 10 (0.17 s) it is still waiting to
    // open.
    for (int wait : {90, 10}) {
        SCOPED_TRACE(testing::Message() << "paused " << wait << " frames after the last life");
        gm->Gameover();
        Frames(wait);
        engine::AppEvents::RaiseFocusLost();
        Frames(1);
        ASSERT_TRUE(gm->IsPaused());
        PauseMenu()->OnRestart();
        // 6.7 s, longer than the second before the offer and its 4.2 s together, so an offer that
        // survived the restart would have led to a popup by now.
        Frames(400);
        EXPECT_EQ(engine::SceneManager::FindObjectOfType<RevivePopup>(), nullptr);
        EXPECT_EQ(engine::SceneManager::FindObjectOfType<CompletePopup>(), nullptr);
        EXPECT_EQ(gm->LifePlayer(), 3);
    }
}

}  // namespace

namespace {

TEST_F(ResultPopups, ReplayNamesTheOldSongOrTheNewOneFromTheNextSongCard) {
    AnalyticService* analytics = AnalyticService::Instance();
    analytics->isEnableAnalytics = true;
    // Makes the service write its events to the log, where the listener below picks them up.
    analytics->isShowDebugLog = true;
    std::vector<std::string> events;
    const int listener = engine::Log::AddListener([&](engine::Log::Level, const std::string& line) {
        const std::string mark = "EVENT NAME: ";
        // Takes the text between the mark and the next equals sign: "EVENT NAME: Neon
        // Tide_replay_new_song=" gives "Neon Tide_replay_new_song". Lines without the mark are
        // ignored.
        if (auto at = line.find(mark); at != std::string::npos)
            events.push_back(line.substr(at + mark.size(), line.find('=', at) - at - mark.size()));
    });
    // Equal names must report a replay of the old song, different names one of the new song, and
    // the event starts with the new name.
    struct Case {
        const char* oldSong;
        const char* newSong;
        const char* event;
    };
    for (const Case& c : {Case{"Test Click", "Test Click", "Test Click_replay_old_song"},
                          Case{"Test Click", "Neon Tide", "Neon Tide_replay_new_song"}}) {
        GameDataManager::OldSong() = c.oldSong;
        GameDataManager::NewSong() = c.newSong;
        events.clear();
        Complete(150)->OnReplay();
        // Searched for among all events, as the replay may log others too.
        EXPECT_NE(std::find(events.begin(), events.end(), c.event), events.end()) << c.event;
        Frames(60);
    }
    // The listener writes to a local list, so it is removed before that list goes.
    engine::Log::RemoveListener(listener);
}

TEST_F(ResultPopups, TheRunsFiguresShowAccuracyBestStreakCountsAndTheMeanTiming) {
    struct Case {
        const char* name;
        LevelStats stats;
        bool lost;
        float bestBefore;
        const char *accuracy, *best, *streak, *perfect, *great, *cool, *miss, *mean;
    };
    // Builds a run from its perfect, great, cool and missed counts, its best streak and the timing
    // of each hit in milliseconds.
    const auto run = [](int p, int g, int c, int m, int streak, std::vector<float> offsets) {
        LevelStats s;
        s.perfect = p, s.great = g, s.cool = c, s.missed = m, s.maxStreak = streak;
        s.hitOffsetsMs = std::move(offsets);
        return s;
    };
    // A perfect counts 3, a great 2 and a cool 1, out of 3 for each note: the late run has 3 + 3 +
    // 2 = 8 of 9, cut to 88.8 %. The mean is rounded to whole milliseconds and negative means
    // early: the mixed offsets add up to -23 over 9 hits, -2.56, which reads 3 ms EARLY.
    const Case cases[] = {
        {"perfect", run(10, 0, 0, 0, 10, std::vector<float>(10, 0.f)), false, 0.5f, "100.0%", "100.0%", "10", "10", "0",
         "0", "0", "MEAN 0 ms"},
        // 23 of 30: 76.67 % reads 76.6 %; the song's earlier 90 % stays its best.
        {"mixed", run(6, 2, 1, 1, 4, {-40, -10, 0, 5, 12, 20, 30, 60, -100}), false, 0.9f, "76.6%", "90.0%", "4", "6",
         "2", "1", "1", "MEAN 3 ms EARLY"},
        {"late", run(2, 1, 0, 0, 2, {20, 30, 61}), false, 0.f, "88.8%", "88.8%", "2", "2", "1", "0", "0",
         "MEAN 37 ms LATE"},
        // A lost run does not stand for the song: no best yet.
        {"all missed", run(0, 0, 0, 4, 0, {}), true, 0.f, "0.0%", "-", "0", "0", "0", "0", "4", "NO HITS"},
        {"nothing judged", run(0, 0, 0, 0, 0, {}), false, 0.f, "0.0%", "-", "0", "0", "0", "0", "0", "NO HITS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto entry = std::make_shared<SongInfo>(0, "Test Click", 0, 0, SongState::Unlock, false);
        entry->bestAccuracy = c.bestBefore;
        // Set on the stored entry as well as the new one, so the case starts from its own best
        // whichever of them the update keeps. Otherwise the 100 % of the first case could remain
        // as the best of those after it.
        if (SongInfoPtr stored = UserDataHelper::UserData().GetSongInfo(0)) stored->bestAccuracy = c.bestBefore;
        UserDataHelper::UserData().AddOrUpdateSong(entry);
        gm->m_stats = c.stats;
        CompletePopup* popup = Complete(150, c.lost);
        ASSERT_NE(popup, nullptr);
        ResultStatsUI* stats = popup->_resultStats.Get();
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(Text(stats->_txtAccuracy), c.accuracy);
        EXPECT_EQ(Text(stats->_txtBestAccuracy), c.best);
        EXPECT_EQ(Text(stats->_txtStreak), c.streak);
        EXPECT_EQ(Text(stats->_txtPerfect), c.perfect);
        EXPECT_EQ(Text(stats->_txtGreat), c.great);
        EXPECT_EQ(Text(stats->_txtCool), c.cool);
        EXPECT_EQ(Text(stats->_txtMiss), c.miss);
        EXPECT_EQ(Text(stats->_txtMean), c.mean);
        // Without hits there is no mean to point at, so the marker is hidden.
        EXPECT_EQ(stats->_meanMarker->gameObject()->activeSelf(), !c.stats.hitOffsetsMs.empty());
        // The fullest bin stands at full height, an empty one is a sliver.
        const ResultStatsUI::Bins bins = ResultStatsUI::Histogram(c.stats.hitOffsetsMs);
        const int32_t tallest = *std::max_element(bins.begin(), bins.end());
        ASSERT_EQ(stats->_bars.size(), bins.size());
        for (size_t i = 0; i < bins.size(); ++i) {
            const float height = stats->_bars[i]->sizeDelta().y;
            // Tested before the tallest: in a run without hits the tallest bin is 0 too, and its
            // bars must be slivers, not full height.
            if (bins[i] == 0) {
                EXPECT_LT(height, 5.f) << "bin " << i;
            } else if (bins[i] == tallest) {
                EXPECT_FLOAT_EQ(height, stats->_barMaxHeight) << "bin " << i;
            }
        }
        // Closed and given a second to go, so the next case starts without this popup on the
        // canvas.
        popup->OnClickPopupBackground();
        Frames(60);
    }
}

TEST(ResultStats, HitTimingsFallInThirtyMillisecondBinsWithOnTimeInTheMiddle) {
    struct Case {
        float ms;
        int bin;
    };
    // Bin 5 runs from -15 up to but not including 15, and a lower edge belongs to its own bin: 15
    // falls in 6, -45 in 4. Timings beyond the outer bins are counted in them, so -400 goes to 0
    // and 400 to 10.
    for (const Case& c : {Case{0, 5},
                          {-15, 5},
                          {14.9f, 5},
                          {15, 6},
                          {-15.1f, 4},
                          {-45, 4},
                          {-45.1f, 3},
                          {44.9f, 6},
                          {45, 7},
                          {135, 10},
                          {161.4f, 10},
                          {-165, 0},
                          {-400, 0},
                          {400, 10}}) {
        SCOPED_TRACE(testing::Message() << c.ms << " ms");
        EXPECT_EQ(ResultStatsUI::BinOf(c.ms), c.bin);
    }
    // Eight of the nine values are counted: -5, 0, 3 and 14 share the middle bin, 200 goes to the
    // last, and the NaN is left out.
    const ResultStatsUI::Bins bins =
        ResultStatsUI::Histogram({-150, -20, -5, 0, 3, 14, 40, 200, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(bins, (ResultStatsUI::Bins{1, 0, 0, 0, 1, 4, 1, 0, 0, 0, 1}));
}

TEST(ResultStats, PercentagesRoundDownSoOnlyAPerfectRunReadsAHundred) {
    struct Case {
        float share;
        const char* text;
    };
    // Cut to a tenth, not rounded: 0.9996 is 99.96 % and reads 99.9 %. Shares outside 0 to 1 are
    // held to that range. As a float, 0.973 lies slightly below its written value, so a cut made
    // in double precision would give 97.2 %; it must still read 97.3 %.
    for (const Case& c : {Case{1.f, "100.0%"},
                          {0.9996f, "99.9%"},
                          {0.973f, "97.3%"},
                          {2.f / 3.f, "66.6%"},
                          {0.f, "0.0%"},
                          {0.0004f, "0.0%"},
                          {1.5f, "100.0%"},
                          {-0.2f, "0.0%"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ResultStatsUI::PercentText(c.share), c.text);
    }
}

}  // namespace
