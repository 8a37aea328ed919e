/*
 * Runs the whole game headless from its Service scene to the main menu and checks how song cards
 * unlock, preview, download, become favourites and lead into a level. A test usually sets the
 * player's saved data, calls ToMenu, finds a card by name, calls its handlers or taps it, then
 * steps frames until something shows. Results are read from the card, the saved user data, the
 * notice popup and the active scene. Much of this state is static, so SetUp and TearDown fence
 * each test with its own data folder and a forced network state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/scenes/MainMenuScene.h"
#include "app/scenes/ServiceScene.h"
#include "content/Manager.h"
#include "content/SongConfig.h"
#include "content/SongsFactory.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/net/Network.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/EventHanlder.h"
#include "progress/GameDataManager.h"
#include "progress/GamePrefs.h"
#include "progress/UserDataHelper.h"
#include "services/AdMediationSdk.h"
#include "services/AdPresenter.h"
#include "services/Development.h"
#include "services/ServiceClients.h"
#include "support/GameWorld.h"
#include "ui/LoadingPopup.h"
#include "ui/TransitionManager.h"
#include "ui/menu/ContantSong.h"
#include "ui/menu/ContentFavorites.h"
#include "ui/menu/ReviewAudioMainMenu.h"
#include "ui/menu/RhythmCircle.h"
#include "app/scenes/SongCardTemplate.h"
#include "ui/menu/SongInfoUI.h"
#include "ui/menu/SongNewUI.h"
#include "ui/menu/SongRotationUI.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/PopupHelper.h"
#include "ui/popups/ShopPopup.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.f / 60.f;

// The game from its first scene, headless, up to the main menu of a returning player
// whose record the test sets first.
class MainMenuTest : public ::testing::Test {
protected:
    // Marking the tutorial as shown makes this a returning player. The forced reachable network
    // keeps results independent of the machine's own connection.
    void SetUp() override {
        m_dir = FreshGameWorld("main-menu");
        engine::AudioSystem::UseHeadless(true);
        engine::Network::SetReachableForTesting(true);
        UserDataHelper::Tutorial().SetIsShow(true);
    }
    // Runs while m_app and m_platform still exist, as members are destroyed after TearDown. The
    // network override is cleared so it does not reach later tests, and the error_code form of
    // remove_all keeps a failed clean-up from throwing.
    void TearDown() override {
        engine::Network::SetReachableForTesting(std::nullopt);
        Development::SetActiveLog(true);
        engine::Network::Shutdown();
        ServiceClients::Shutdown(0);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // Saved data that the menu should read when it builds its cards must be set before this call.
    // It waits up to 20 simulated seconds for MainMenu.
    void ToMenu() {
        ServiceScene::Register({});
        engine::SceneManager::LoadSceneNow("Service");
        RunUntil([] { return In("MainMenu"); }, 20);
        ASSERT_TRUE(In("MainMenu"));
        // The cards start and the first preview begins half a second in.
        RunFor(0.7f);
    }
    // Steps frames until done() holds or the simulated time runs out, and returns that time. The
    // condition is tested before each frame, so one already true costs no frame. Running out is
    // not a failure here; callers check the outcome themselves. One simulated second is 60 frames
    // and, with the 2 ms sleep, at least 0.12 s of real time.
    float RunUntil(const std::function<bool()>& done, float seconds) {
        float t = 0;
        while (!done() && t < seconds) {
            m_app.Frame(kDt);
            t += kDt;
            // Reads, transfers and decodes run on threads: give them a player's time.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return t;
    }
    void RunFor(float seconds) {
        RunUntil([] { return false; }, seconds);
    }
    static bool In(const char* scene) { return engine::SceneManager::ActiveSceneName() == scene; }

    // The card of `name` on the page of `type`.
    static SongInfoUI* Card(const std::string& name, PageType type = PageType::Songs) {
        // Name alone is not enough: a favourite song has a card of the same name on the favourites
        // page too. Null means no such card, which one test relies on.
        for (SongInfoUI* card : engine::SceneManager::GetActiveScene().FindObjectsOfType<SongInfoUI>(true))
            if (card->Name() == name && card->type() == type) return card;
        return nullptr;
    }
    // Counts a null reference as hidden, and likewise an active object under an inactive parent.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& c) {
        return c && c->gameObject()->activeInHierarchy();
    }
    // Empty when there is no popup, so tests can wait for the text to become non-empty.
    static std::string Notice() {
        NoticationPopup* popup = PopupHelper::NotificationPopup().Get();
        return popup && popup->_noticationTmp ? popup->_noticationTmp->text() : std::string();
    }
    static engine::AudioSource* Preview() {
        ReviewAudioMainMenu* player = ReviewAudioMainMenu::instance().Get();
        return player ? player->AudioSource() : nullptr;
    }
    static void Entry(int id, const std::string& name, int best, int star, SongState state, bool favourite) {
        UserDataHelper::UserData().AddOrUpdateSong(std::make_shared<SongInfo>(id, name, best, star, state, favourite));
    }
    // Presses the middle of the object, found as the midpoint of two opposite corners, through the
    // input queue. Down and up go into separate frames, so the interface sees a press and then a
    // release.
    void Tap(engine::GameObject* go) {
        engine::Vector3 c[4];
        go->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        const engine::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        engine::Input::QueuePointerDown(0, at);
        m_app.Frame(kDt);
        engine::Input::QueuePointerUp(0, at);
        m_app.Frame(kDt);
    }

    fs::path m_dir;
    // Declared before m_app, which is given its address, so the platform is built first and
    // destroyed last.
    engine::HeadlessPlatform m_platform{540, 960};
    engine::App m_app{&m_platform};
};

// Level 2 is one short of what Iron Comet asks, so its card stays locked; the other three cards
// show a free, a video and a gem song.
TEST_F(MainMenuTest, EveryUnlockKindShowsWhatOpensIt) {
    UserDataHelper::UserData().SetLevel(2);
    Entry(1, "Ember", 880, 2, SongState::Unlock, false);
    ToMenu();

    SongInfoUI* ember = Card("Ember");
    ASSERT_TRUE(ember);
    EXPECT_EQ(ember->state(), SongState::Unlock);
    EXPECT_EQ(ember->_score->text(), "880");
    EXPECT_TRUE(Shown(ember->_parentStar));
    EXPECT_TRUE(Shown(ember->_iconPlay));
    EXPECT_TRUE(Shown(ember->_favoritesIcon));
    // Two stars light indexes 0 and 1, so index 1 is the last lit and index 2 the first unlit.
    EXPECT_EQ(ember->_listStar[1]->sprite(), ember->_sprites.starOn);
    EXPECT_NE(ember->_listStar[2]->sprite(), ember->_sprites.starOn);

    SongInfoUI* video = Card("Glass Harbor");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->state(), SongState::Lock);
    EXPECT_TRUE(Shown(video->_description));
    EXPECT_EQ(video->_description->text(), video->GetSongConfig()->DescriptionLock());
    EXPECT_EQ(video->_iconPlay->sprite(), video->_sprites.iconVideo);
    EXPECT_FALSE(Shown(video->_favoritesIcon));

    SongInfoUI* gem = Card("Neon Tide");
    ASSERT_TRUE(gem);
    EXPECT_FALSE(Shown(gem->_iconPlay));
    EXPECT_TRUE(Shown(gem->_iconBuyGem));
    EXPECT_EQ(gem->_gemBuyTmp->text(), "120");

    SongInfoUI* level = Card("Iron Comet");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->state(), SongState::Lock);
    EXPECT_TRUE(Shown(level->_iconUnlockLevel));
    EXPECT_EQ(level->_levelUnlockTmp->text(), "Unlock At \n Level 3");
    level->OnPlay();
    EXPECT_EQ(Notice(), "UNLOCK AT \n LEVEL 3");
    EXPECT_FALSE(engine::SceneManager::FindObjectOfType<LoadingPopup>());
}

TEST_F(MainMenuTest, AFreeSongNeverPlayedAndALevelSongReachedShowUnlocked) {
    // Exactly the level Iron Comet asks for, so the limit is inclusive.
    UserDataHelper::UserData().SetLevel(3);
    ToMenu();
    SongInfoUI* ember = Card("Ember");
    ASSERT_TRUE(ember);
    EXPECT_EQ(ember->state(), SongState::Unlock);
    EXPECT_EQ(ember->_score->text(), "0");
    EXPECT_NE(ember->_listStar[0]->sprite(), ember->_sprites.starOn);
    EXPECT_EQ(ember->_iconPlay->sprite(), ember->_sprites.iconPlay);

    SongInfoUI* level = Card("Iron Comet");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->state(), SongState::Unlock);
    EXPECT_TRUE(Shown(level->_iconPlay));
    EXPECT_FALSE(Shown(level->_iconUnlockLevel));
    EXPECT_FALSE(UserDataHelper::UserData().GetSongInfo(4)) << "written only when played";
}

TEST_F(MainMenuTest, AGemSongUnlocksAtItsExactPriceAndNotOneGemShort) {
    // One gem under the price of 120: the refused purchase must leave the gems and the song record
    // untouched and start no loading.
    UserDataHelper::UserData().SetGem(119);
    ToMenu();
    SongInfoUI* gem = Card("Neon Tide");
    ASSERT_TRUE(gem);
    gem->OnPlay();
    EXPECT_EQ(Notice(), "NOT ENOUGH GEM");
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 119);
    EXPECT_FALSE(UserDataHelper::UserData().GetSongInfo(3));
    EXPECT_FALSE(engine::SceneManager::FindObjectOfType<LoadingPopup>());

    // The same card is tried again without a reload, so it must read the balance at the time of
    // the call. 120 - 120 leaves 0.
    UserDataHelper::UserData().SetGem(120);
    gem->OnPlay();
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 0);
    SongInfoPtr entry = UserDataHelper::UserData().GetSongInfo(3);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->state, SongState::Unlock);
    // The current song is the very entry stored in the user data, not a copy with equal fields.
    EXPECT_EQ(GameDataManager::SongInfoCurrent(), entry);
    EXPECT_EQ(GameDataManager::IdSongReviewCurrent(), 3);
    EXPECT_TRUE(engine::SceneManager::FindObjectOfType<LoadingPopup>());
    RunUntil([] { return In("Game"); }, 20);
    EXPECT_TRUE(In("Game"));
}

TEST_F(MainMenuTest, AVideoUnlockThatIsNotWatchedChangesNothing) {
    // No ad at all, not even the house ad: the video's interstitial stand-in gives up at 12 s.
    AdMediationSdk::Install(std::make_unique<NoFillAdSdk>());
    ToMenu();
    SongInfoUI* video = Card("Glass Harbor");
    ASSERT_TRUE(video);
    video->OnPlay();
    RunUntil([] { return !Notice().empty(); }, 15);
    EXPECT_EQ(Notice(), "Ads Fail");
    EXPECT_EQ(video->state(), SongState::Lock);
    EXPECT_FALSE(UserDataHelper::UserData().GetSongInfo(2));
}

TEST_F(MainMenuTest, AVideoUnlockPlaysTheHouseAdFullScreenAndUnlocksTheSongOnceItHasPlayedToItsEnd) {
    ToMenu();
    SongInfoUI* video = Card("Glass Harbor");
    ASSERT_TRUE(video);
    video->OnPlay();
    RunUntil([] { return AdPresenter::IsShowing(); }, 5);
    ASSERT_TRUE(AdPresenter::IsShowing());
    bool lockedWhileShowing = true;
    // Looks once per frame while the ad is up. An entry for song 2 clears the flag only if the
    // view has not ended yet, so a reward between the ad's end and its closing is allowed.
    RunUntil(
        [&] {
            const auto view = AdPresenter::CurrentView();
            if (view && !view->ended && UserDataHelper::UserData().GetSongInfo(2)) lockedWhileShowing = false;
            return !AdPresenter::IsShowing();
        },
        60);
    EXPECT_FALSE(AdPresenter::IsShowing());
    EXPECT_TRUE(lockedWhileShowing);  // the reward comes once the ad has played to its end
    RunUntil([] { return UserDataHelper::UserData().GetSongInfo(2) != nullptr; }, 5);
    SongInfoPtr entry = UserDataHelper::UserData().GetSongInfo(2);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->state, SongState::Unlock);
}

TEST_F(MainMenuTest, TappingPlayOnAnUnlockedCardOpensTheLoadingScreenIntoTheLevel) {
    Entry(1, "Ember", 10, 1, SongState::Unlock, false);
    ToMenu();
    SongInfoUI* ember = Card("Ember");
    ASSERT_TRUE(ember);
    engine::GameObject* play = ember->_iconPlay->transform()->parent()->gameObject();
    Tap(play);
    EXPECT_TRUE(engine::SceneManager::FindObjectOfType<LoadingPopup>());
    EXPECT_EQ(GameDataManager::NewSong(), "Ember");
    EXPECT_FALSE(Preview() && Preview()->isPlaying()) << "the preview stops for the level";
    RunUntil([] { return In("Game"); }, 10);
    EXPECT_TRUE(In("Game"));
    EXPECT_EQ(UserDataHelper::UserData().GetSongInfo(1)->bestScore, 10) << "the record keeps its best";
}

// The guitarist draws above the menu's canvas; left there it covered the shop's title.
TEST_F(MainMenuTest, TheGuitaristStepsOutWhileAPopupIsOpenAndComesBackWhenItCloses) {
    ToMenu();
    engine::GameObject* guitarist = engine::SceneManager::GetActiveScene().Find("CharacterUI");
    ASSERT_TRUE(guitarist);
    auto* skeleton = guitarist->GetComponent<engine::SkeletonAnimation>();
    ASSERT_TRUE(skeleton);
    EXPECT_TRUE(skeleton->enabled());

    Tap(engine::SceneManager::GetActiveScene().Find("ButtonShop"));
    auto* shop = engine::SceneManager::FindObjectOfType<ShopPopup>();
    ASSERT_TRUE(shop);
    EXPECT_FALSE(skeleton->enabled()) << "drawn over the open shop";

    // The Ref turns null when the object is destroyed, so it can be polled after OnClose, when the
    // raw shop pointer may no longer be used.
    engine::Ref<engine::GameObject> shopObject = shop->gameObject();
    shop->OnClose();
    RunUntil([&] { return !shopObject; }, 3);
    ASSERT_FALSE(shopObject) << "the shop closes";
    // One more frame, so that the menu can react to the popup being gone.
    m_app.Frame(kDt);
    EXPECT_TRUE(skeleton->enabled());
}

TEST_F(MainMenuTest, AFavouriteIsSavedAtOnceAndMovesOnAndOffTheFavouritesPage) {
    ToMenu();
    SongInfoUI* ember = Card("Ember");
    ASSERT_TRUE(ember);
    // The favourites card does not exist until the song is first marked.
    EXPECT_FALSE(Card("Ember", PageType::Favorites));

    ember->OnFavorites();
    ASSERT_TRUE(UserDataHelper::UserData().GetSongInfo(1));
    EXPECT_TRUE(UserDataHelper::UserData().GetSongInfo(1)->isFavorites);
    // Read with no frame run since the call, so the save must happen inside OnFavorites itself.
    EXPECT_NE(GamePrefs::UserData().find("\"isFavorites\":true"), std::string::npos) << "saved at once";
    SongInfoUI* favourite = Card("Ember", PageType::Favorites);
    ASSERT_TRUE(favourite);
    EXPECT_TRUE(favourite->gameObject()->activeSelf());

    ember->OnFavorites();
    EXPECT_FALSE(UserDataHelper::UserData().GetSongInfo(1)->isFavorites);
    EXPECT_FALSE(favourite->gameObject()->activeSelf()) << "hidden, not destroyed";

    ember->OnFavorites();
    EXPECT_EQ(Card("Ember", PageType::Favorites), favourite) << "the same card, at its old place";
    EXPECT_TRUE(favourite->gameObject()->activeSelf());
}

TEST_F(MainMenuTest, OnePreviewAtATimeAndLeavingTheMenuStopsIt) {
    ToMenu();
    SongInfoUI* ember = Card("Ember");
    SongInfoUI* click = Card("Test Click");
    ASSERT_TRUE(ember && click);
    // A first visit previews the first card.
    ASSERT_TRUE(ember->isOn());
    ASSERT_TRUE(Preview()->isPlaying());
    EXPECT_TRUE(ember->_cd->IsPlay());
    auto* circles = engine::SceneManager::GetActiveScene().FindObjectOfType<RhythmCircle>();
    ASSERT_TRUE(circles);
    EXPECT_EQ(circles->songCurrent(), 1);
    EXPECT_FALSE(circles->noteDatas().empty()) << "the rings follow the previewed song's notes";

    // Starting one preview must switch the other off: the card state, the icon, the clip and the
    // rings all move to the new song.
    click->OnReview();
    EXPECT_TRUE(click->isOn());
    EXPECT_FALSE(ember->isOn());
    EXPECT_FALSE(ember->_cd->IsPlay());
    EXPECT_EQ(ember->_iconStateSong->sprite(), ember->_sprites.iconSongOff);
    EXPECT_EQ(Preview()->clip(), click->GetSongConfig()->Audio());
    EXPECT_LT(Preview()->time(), 0.1f) << "from its start";
    EXPECT_EQ(circles->songCurrent(), click->SongId());

    // OnReview toggles: a second call on the card that is on stops the sound and the rings.
    click->OnReview();
    EXPECT_FALSE(click->isOn());
    EXPECT_FALSE(Preview()->isPlaying());
    EXPECT_FALSE(circles->isTrack());

    click->OnReview();
    ASSERT_TRUE(Preview()->isPlaying());
    engine::Ref<ReviewAudioMainMenu> old = ReviewAudioMainMenu::instance();
    TransitionManager::LoadMainMenuSnece();
    RunUntil([old] { return !old; }, 5);
    EXPECT_FALSE(old) << "the preview player went with the menu";
}

TEST_F(MainMenuTest, TheRingsPulseWhenTheirNoteIsHeardNotWhenTheFramesReachIt) {
    // The sound runs 0.3 s behind the frames, as an output's latency and drift would have it.
    engine::AudioSystem::SetHeadlessLead(-0.3f);
    ToMenu();
    SongInfoUI* ember = Card("Ember");
    auto* circles = engine::SceneManager::GetActiveScene().FindObjectOfType<RhythmCircle>();
    ASSERT_TRUE(ember && circles && ember->isOn());
    std::vector<double> heardMinusNote;
    // Records, at each pulse, the song position being heard minus the note's own time. Near 0 is
    // right; pulses driven by frame time would come about 0.3 s early and give about -0.3, far
    // outside the one-frame limit of about 0.017 s.
    circles->m_onPulse = [&](const Korvalin::Data::NoteData& note) {
        heardMinusNote.push_back(Preview()->timePrecise() - note.timeAppear);
    };
    ember->OnReview();
    ember->OnReview();  // off, then on again from its start
    RunFor(8);
    // Without a minimum count the loop below would pass with no pulses at all.
    ASSERT_GE(heardMinusNote.size(), 3u);
    for (double d : heardMinusNote) {
        EXPECT_GE(d, -kDt) << "a pulse well before its note is heard";
        EXPECT_LE(d, kDt) << "a pulse well after its note is heard";
    }
    // Static state, so the sound is put back in step with the frames for the tests that follow.
    engine::AudioSystem::SetHeadlessLead(0);
}

TEST_F(MainMenuTest, APreviewDownloadsTheSongShowingItsProgressThenPlaysIt) {
    ToMenu();
    SongInfoUI* card = Card("Glass Harbor");
    ASSERT_TRUE(card);
    // The song is still locked here; a preview needs the file, not the unlock.
    card->OnReview();
    EXPECT_TRUE(card->isDownloading());
    EXPECT_EQ(card->_description->text().rfind("Downloading ", 0), 0u);
    // The card turns itself on when the download finishes; no second tap is made.
    RunUntil([card] { return card->isOn(); }, 60);
    EXPECT_TRUE(card->isOn());
    EXPECT_TRUE(card->isHaveSong());
    EXPECT_FALSE(card->isDownloading());
    EXPECT_TRUE(fs::exists(m_dir / "glass_harbor.mp3")) << "cached for the level";
    EXPECT_TRUE(Preview()->isPlaying());
}

TEST_F(MainMenuTest, APreviewDownloadThatFailsSaysSoAndTheCardCanTryAgain) {
    ToMenu();
    SongInfoUI* card = Card("Neon Tide");
    ASSERT_TRUE(card);
    const std::string good = card->GetSongConfig()->_urlDownload;
    // Nothing creates this file in the fresh folder, so the transfer fails without touching a
    // network.
    card->GetSongConfig()->_urlDownload = "file://" + (m_dir / "missing.mp3").string();
    card->OnReview();
    RunUntil([] { return !Notice().empty(); }, 60);
    EXPECT_EQ(Notice(), "Audio Error");
    EXPECT_FALSE(card->isDownloading());
    EXPECT_FALSE(card->isOn());
    EXPECT_FALSE(fs::exists(m_dir / "neon_tide.mp3"));

    card->GetSongConfig()->_urlDownload = good;
    card->OnReview();
    EXPECT_TRUE(card->isDownloading()) << "a later tap tries again";
    RunUntil([card] { return card->isOn(); }, 60);
    EXPECT_TRUE(card->isOn()) << card->_description->text() << " " << card->isHaveSong();
}

TEST_F(MainMenuTest, WithoutANetworkASongNotOnTheDeviceCannotPreviewOrPlay) {
    ToMenu();
    // Switched off only now, so the menu itself loaded with a network.
    engine::Network::SetReachableForTesting(false);
    SongInfoUI* card = Card("Neon Tide");
    ASSERT_TRUE(card);
    card->OnReview();
    EXPECT_EQ(Notice(), "Network Error");
    EXPECT_FALSE(card->isDownloading());
    // Drops the first notice, so the second check cannot pass on the old text.
    PopupHelper::NotificationPopup() = nullptr;
    // Well above the price of 120, so only the missing network can stop the purchase.
    UserDataHelper::UserData().SetGem(500);
    card->OnPlay();
    EXPECT_EQ(Notice(), "Network Error");
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 500) << "nothing spent";
}

TEST_F(MainMenuTest, ReturningFromASongPreviewsItAgain) {
    ToMenu();
    // Not the first card, since Ember is previewed by default and would prove nothing.
    SongInfoUI* click = Card("Test Click");
    ASSERT_TRUE(click);
    click->OnPlay();
    RunUntil([] { return In("Game"); }, 10);
    ASSERT_TRUE(In("Game"));
    TransitionManager::LoadMainMenuSnece();
    RunUntil([] { return In("MainMenu"); }, 10);
    RunFor(0.7f);
    SongInfoUI* again = Card("Test Click");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isOn());
    EXPECT_FALSE(Card("Ember")->isOn());
}

TEST_F(MainMenuTest, TheNextSongCardShowsItsPriceAndUnlocksIntoTheLevel) {
    UserDataHelper::UserData().SetGem(120);
    ToMenu();
    SongsFactory* songs = SongsFactory::Instance();
    engine::GameObject* go = SongCardTemplate::BuildNextSong(GameDataManager::MainCanvas()->transform(), {0, 0});
    auto* card = go->GetComponent<SongNewUI>();
    ASSERT_TRUE(card);
    // Construct takes the song's config and the player's record of it. Here the record is a locked
    // one that is not in the saved data, so the entry for song 3 checked below must come from
    // OnPlay.
    card->Construct(songs->GetSong(3), std::make_shared<SongInfo>(3, "Neon Tide", 0, 0, SongState::Lock, false));
    EXPECT_EQ(card->state(), SongState::Lock);
    EXPECT_TRUE(Shown(card->_stateUnlockGem));
    EXPECT_FALSE(Shown(card->_stateUnlockVideo));
    EXPECT_EQ(card->_gemBuyTmp->text(), "120");
    EXPECT_EQ(card->_description->text(), "Try more song");

    card->OnPlay();
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 0);
    ASSERT_TRUE(UserDataHelper::UserData().GetSongInfo(3));
    EXPECT_EQ(UserDataHelper::UserData().GetSongInfo(3)->state, SongState::Unlock);
    EXPECT_EQ(GameDataManager::NewSong(), "Neon Tide");
    EXPECT_TRUE(engine::SceneManager::FindObjectOfType<LoadingPopup>());

    // The same card is filled again. With a null record its state comes from the song's own unlock
    // kind: song 2 shows the video unlock and song 1 is open.
    card->Construct(songs->GetSong(2), nullptr);
    EXPECT_TRUE(Shown(card->_stateUnlockVideo));
    card->Construct(songs->GetSong(1), nullptr);
    EXPECT_TRUE(Shown(card->_stateUnlocked)) << "a free song needs no unlock";
}

}  // namespace
