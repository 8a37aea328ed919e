/*
 * Plays a level with an automatic player set to miss, and checks that three losses are each
 * revived by watching an ad while the fourth ends the run. SetUp installs an ad SDK whose
 * presenter fakes playback with delayed tween calls, so ad events arrive as the test steps frames.
 * The test then adds the helper objects and the player, steps until the completion popup exists,
 * and compares the counts with the creatives recorded in m_shown.
 */
#include "LevelFixture.h"

#include <fstream>

#include "engine/tween/Tweens.h"
#include "gameplay/AutoPlayer.h"
#include "services/AdHelper.h"
#include "services/DoOnMainThread.h"
#include "services/UserPropertiesTracker.h"
#include "services/VastAdSdk.h"
#include "ui/popups/CompletePopup.h"

namespace {

namespace fs = std::filesystem;

// A level lost three times over and revived by rewarded videos, the house ad playing each
// to its end on a presenter that shows it for a second of game time.
class AdRevive : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        const fs::path house = m_dir / "house";
        fs::create_directories(house);
        // The XML below names its media by bare file name, so the picture has to lie in the same
        // folder.
        fs::copy_file(fs::path(STRUMLINE_TEST_ASSETS_DIR) / "demo" / "pick.png", house / "house.png");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the SDK is given its path.
        std::ofstream(house / "house.xml")
            << "<VAST version=\"4.1\"><Ad><InLine><Creatives><Creative><Linear><Duration>00:00:01</Duration>"
               "<MediaFiles><MediaFile type=\"image/png\">house.png</MediaFile></MediaFiles></Linear></Creative>"
               "</Creatives></InLine></Ad></VAST>";
        VastAdSdk::Config config;
        config.houseAd = (house / "house.xml").string();
        VastAdSdk::Presenter presenter;
        presenter.canPlay = [](const fs::path& file) { return fs::is_regular_file(file); };
        presenter.show = [this](const AdCreative& creative, const AdPresenterEvents& events) {
            m_shown.push_back(creative);
            engine::Tweens::DelayedCall(0.05f, events.onFirstFrame);
            // Captures the events by copy, because the reference parameter is gone by the time
            // this runs a second later.
            engine::Tweens::DelayedCall(1.f, [events] {
                for (int q = 1; q <= 3; ++q) events.onQuartile(q);
                events.onComplete();
                events.onClose();
            });
            return true;
        };
        AdMediationSdk::Install(std::make_unique<VastAdSdk>(config, presenter));
    }

    std::vector<AdCreative> m_shown;
};

TEST_F(AdRevive, TheBuiltInPlayerTakesThreeReviveOffersWatchesEachAdAndLetsTheFourthRunOut) {
    std::vector<NoteData> notes;
    notes.reserve(16);
    // Notes run from 3 to 3 + 1.5 x 15 = 25.5, alternating between 0 and 1, which leaves more to
    // miss after each revive.
    for (int i = 0; i < 16; ++i) notes.push_back(Tap(3.f + 1.5f * static_cast<float>(i), i % 2));
    Load(notes, 40.f);
    Korvalin::Utils::DoOnMainThread::Instance()->Initial();
    engine::SceneManager::CreateGameObject("UserPropertiesTracker")->AddComponent<UserPropertiesTracker>();
    engine::SceneManager::CreateGameObject("AdHelper")->AddComponent<AdHelper>()->Initialize("", nullptr);
    auto* player = engine::SceneManager::CreateGameObject("AutoPlayer")->AddComponent<AutoPlayer>();
    player->mode = AutoPlayer::Mode::Miss;
    player->offers = AutoPlayer::Offers::Revive;

    // Stops after 7200 frames at the latest, so the check below tells a popup that appeared from a
    // run that got stuck.
    FramesUntil([] { return engine::SceneManager::FindObjectOfType<CompletePopup>() != nullptr; }, 60 * 120);
    ASSERT_NE(engine::SceneManager::FindObjectOfType<CompletePopup>(), nullptr);
    EXPECT_TRUE(gm->isLose);
    EXPECT_EQ(gm->m_stats.revives, 3);
    EXPECT_EQ(player->adsWatched(), 3);
    ASSERT_EQ(m_shown.size(), 3u);
    for (const auto& c : m_shown) {
        EXPECT_EQ(c.source, "house ad");
        EXPECT_TRUE(c.rewarded);
    }
}

}  // namespace
