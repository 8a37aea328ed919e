/*
 * Checks the song catalogue that SongsFactory parses from JSON: lookup by id, rewards by id and
 * stars, refusal of malformed text, and loading from the assets directory. The lookup and reward
 * tests share one small in-memory catalogue. The last test goes through the registered factory and
 * the global assets directory, so it resets that directory when done.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "content/SongsFactory.h"
#include "engine/storage/AppPaths.h"

namespace {

// The unlock type may be a name or a number: the 2 of song 5 reads back as UnlockByType::Gem. Only
// song 3 has a rewards table.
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
    struct Case { int id, star, gem, exp; };
    // Stars index the rewards table and are clamped to it: -1 gives entry 0 (1, 2) and 5 gives
    // entry 3 (7, 8). Id 42 falls back to song 3 and its table, while song 5 has no table and pays
    // 0 and 0.
    for (auto c : {Case{3, -1, 1, 2}, {3, 0, 1, 2}, {3, 2, 5, 6}, {3, 3, 7, 8}, {3, 5, 7, 8}, {42, 3, 7, 8},
                   {5, 3, 0, 0}}) {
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
    // A file that cannot be found gives null, whereas bad text throws.
    EXPECT_EQ(SongsFactory::FromFile("/nonexistent/songs.json"), nullptr);
}

TEST(SongsFactory, TheShippedCatalogLoadsAndListsTheTestSong) {
    engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
    // Clears the registered factory first, so that EnsureLoaded cannot answer with one left by an
    // earlier test.
    SongsFactory::Register(nullptr);
    SongsFactory* f = SongsFactory::EnsureLoaded();
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->Songs().empty());
    EXPECT_NE(f->GetSongByName("Test Click"), nullptr);
    EXPECT_EQ(f->GetSongByName("Test Click")->SongBinaryName(), "test_click.bin");
    engine::AppPaths::Reset();
}

}  // namespace
