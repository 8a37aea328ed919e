/*
 * Tests the song catalog from JSON text to the choice of the next song. The first tests parse
 * catalogs and check lookups, rewards and load failures. The NextSongTest fixture then asks
 * GetNextSong for proposals against the player record behind UserDataHelper: Played and SetGem
 * shape that record, and Next returns the proposed id. The record outlives a single test, so the
 * fixture redirects the data folder and unloads the record both before and after each one.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "content/SongsFactory.h"
#include "engine/storage/AppPaths.h"

namespace {

// Unlock types appear by name and by number, 2 being read as Gem. Only song 3 has rewards, one row
// for each star count from 0 to 3.
const char* kCatalog = R"({"songs": [
  {"id": 3, "songName": "A", "unlockType": "Free", "rewards": [{"gem": 1, "exp": 2}, {"gem": 3, "exp": 4},
                                                               {"gem": 5, "exp": 6}, {"gem": 7, "exp": 8}]},
  {"id": 5, "songName": "B", "unlockType": 2, "valueUnlock": 120, "isDefault": true},
  {"id": 9, "songName": "C", "unlockType": "Level", "valueUnlock": 4}
]})";

TEST(SongsFactory, LooksUpSongsAndFallsBackToTheFirst) {
    auto f = SongsFactory::FromJson(kCatalog);
    ASSERT_EQ(f->Songs().size(), 3u);
    EXPECT_EQ(f->GetSong(5)->SongName(), "B");
    // No song has id 42, so the lookup returns the first entry, song 3, instead of null.
    EXPECT_EQ(f->GetSong(42)->SongName(), "A");
    EXPECT_EQ(f->GetSong(5)->UnlockType(), UnlockByType::Gem);
    EXPECT_TRUE(f->GetSong(5)->IsValueUnlock());
    EXPECT_TRUE(f->GetSong(9)->IsValueUnlock());
    EXPECT_FALSE(f->GetSong(3)->IsValueUnlock());
    EXPECT_EQ(f->GetSong(5)->ValueUnlock(), 120);
    EXPECT_TRUE(f->GetSong(5)->IsDefault());
}

TEST(SongsFactory, RewardsClampTheStarsToTheTable) {
    auto f = SongsFactory::FromJson(kCatalog);
    struct Case {
        int id, star, gem, exp;
    };
    // Stars are clamped to the rows: -1 reads row 0 and 5 reads row 3. The unknown id 42 gets the
    // first song's rewards, and song 5, which has no table, gives zeros.
    for (auto c :
         {Case{3, -1, 1, 2}, {3, 0, 1, 2}, {3, 2, 5, 6}, {3, 3, 7, 8}, {3, 5, 7, 8}, {42, 3, 7, 8}, {5, 3, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "song " << c.id << " stars " << c.star);
        EXPECT_EQ(f->GetSongReward(c.id, c.star).Gem(), c.gem);
        EXPECT_EQ(f->GetSongReward(c.id, c.star).Exp(), c.exp);
    }
}

TEST(SongsFactory, BadCatalogTextsSayWhatIsWrong) {
    for (const char* text : {"", "[]", R"({"songs": 3})", R"({"songs": [{"id": "x"}]})",
                             R"({"songs": [{"unlockType": "Later"}]})", R"({"songs": [{"unlockType": 3}]})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(SongsFactory::FromJson(text), std::runtime_error);
    }
    // A file that cannot be opened yields null, whereas bad text makes FromJson throw.
    EXPECT_EQ(SongsFactory::FromFile("/nonexistent/songs.json"), nullptr);
}

TEST(SongsFactory, TheShippedCatalogLoadsAndListsTheTestSong) {
    engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
    // Drops any catalog registered earlier in the process, so that EnsureLoaded has to read the
    // one in the folder just set.
    SongsFactory::Register(nullptr);
    SongsFactory* f = SongsFactory::EnsureLoaded();
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->Songs().empty());
    EXPECT_NE(f->GetSongByName("Test Click"), nullptr);
    EXPECT_EQ(f->GetSongByName("Test Click")->SongBinaryName(), "test_click.bin");
    engine::AppPaths::Reset();
}

}  // namespace

#include <unistd.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/UserData.h"
#include "progress/UserDataHelper.h"
#include "support/TestDataDir.h"

namespace {

class NextSongTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        // The process id keeps test processes that run side by side out of each other's player
        // data.
        m_dir = TestTempBase() / ("strumline-next-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        engine::AppPaths::SetDataDir(m_dir);
        engine::PlayerPrefs::Reset();
        UserDataHelper::Unload();
        catalog = SongsFactory::FromJson(R"({"songs": [
          {"id": 1, "songName": "Free", "unlockType": "Free"},
          {"id": 2, "songName": "Pricey", "unlockType": "Gem", "valueUnlock": 500},
          {"id": 3, "songName": "Levelled", "unlockType": "Level", "valueUnlock": 3},
          {"id": 4, "songName": "Video", "unlockType": "WatchVideo"},
          {"id": 5, "songName": "Cheap", "unlockType": "Gem", "valueUnlock": 120}
        ]})");
    }
    void TearDown() override {
        // The record's analytics events make their service object in the active scene.
        engine::SceneManager::Shutdown();
        UserDataHelper::Unload();
        engine::PlayerPrefs::Reset();
        engine::AppPaths::Reset();
        RemoveTestFolder(m_dir);
    }
    void Played(int id, int star) {
        UserDataHelper::UserData().AddSong(std::make_shared<SongInfo>(id, "s", 10, star, SongState::Unlock, false));
    }
    int Next(int current) { return catalog->GetNextSong(current, UserDataHelper::UserData(), rng)->ID(); }

    std::unique_ptr<SongsFactory> catalog;
    // A fixed seed makes the random picks the same on each run.
    std::mt19937 rng{5};
    std::filesystem::path m_dir;
};

TEST_F(NextSongTest, ProposesTheFirstAffordableUnplayedSongAndNeverALevelSong) {
    EXPECT_EQ(Next(0), 1);
    Played(1, 3);
    EXPECT_EQ(Next(1), 4);  // 500 gems out of reach, the level song never proposed
    Played(4, 2);
    // Song 5 costs 120 gems: an equal balance is enough, and one gem less is not.
    UserDataHelper::UserData().SetGem(120);
    EXPECT_EQ(Next(4), 5);
    UserDataHelper::UserData().SetGem(119);
    EXPECT_NE(Next(4), 5);
}

TEST_F(NextSongTest, ThenASongWithoutStarsOtherThanThisOneThenAnyPlayedSong) {
    Played(1, 0);
    Played(4, 0);
    Played(5, 1);
    // Songs 1 and 4 are played but have no stars, so each is proposed when the other is current;
    // song 5 already has a star.
    EXPECT_EQ(Next(1), 4);
    EXPECT_EQ(Next(4), 1);
    UserDataHelper::UserData().AddOrUpdateSong(std::make_shared<SongInfo>(1, "s", 10, 2, SongState::Unlock, false));
    UserDataHelper::UserData().AddOrUpdateSong(std::make_shared<SongInfo>(4, "s", 10, 2, SongState::Unlock, false));
    // Now each played song has stars, so the pick is random and may repeat the current song 4.
    // Twenty draws check that unplayed songs 2 and 3 stay out.
    for (int i = 0; i < 20; ++i) {
        const int id = Next(4);
        EXPECT_TRUE(id == 1 || id == 4 || id == 5) << id;
    }
}

}  // namespace
