// End-to-end runs of build/strumline: the catalog listing and whole levels played headless
// with the built-in player, checked through the one JSON line they print.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TestDataDir.h"

namespace {

struct Result {
    int code = -1;
    std::string out;
};

class AutoplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data = TestTempBase() / ("strumline-e2e-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_data);
    }
    void TearDown() override { std::filesystem::remove_all(m_data); }

    // Runs the game with these arguments (each quoted), stdout captured, stderr dropped.
    Result Run(const std::string& args) {
        return Shell(std::string("'") + STRUMLINE_BINARY_DIR + "/strumline' --data-dir '" + m_data.string() +
                     "' --assets-dir '" + STRUMLINE_TEST_ASSETS_DIR + "' " + args + " 2>/dev/null");
    }
    // The game with exactly these arguments and environment before it; stderr captured too.
    Result RunBare(const std::string& env, const std::string& args) {
        return Shell(env + " '" + STRUMLINE_BINARY_DIR + "/strumline' " + args + " 2>&1");
    }
    Result Shell(const std::string& cmd) {
        Result r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf{};
        while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
        const int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    // The one JSON line of an autoplay run.
    nlohmann::json Level(const std::string& args) {
        Result r = Run("--headless --song 'Test Click' " + args);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        return nlohmann::json::parse(r.out, nullptr, false);
    }

    std::filesystem::path m_data;
};

TEST_F(AutoplayTest, ListSongsPrintsTheCatalogInOrderAndPlayersNeverSeeTheTestSong) {
    for (const std::string assets : {STRUMLINE_SHIPPED_ASSETS_DIR, STRUMLINE_TEST_ASSETS_DIR}) {
        SCOPED_TRACE(assets);
        Result r = RunBare("", "--list-songs --assets-dir '" + assets + "'");
        ASSERT_EQ(r.code, 0) << r.out;
        std::ifstream in(assets + "/catalog/songs.json");
        const auto catalog = nlohmann::json::parse(in);
        std::string expected;
        for (const auto& song : catalog["songs"]) expected += song["songName"].get<std::string>() + "\n";
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.out.find("Test Click\n") != std::string::npos, assets == STRUMLINE_TEST_ASSETS_DIR);
    }
    // The game's own assets folder, found from the binary, is the shipped one.
    EXPECT_EQ(RunBare("", "--list-songs").out.find("Test Click"), std::string::npos);
}

TEST_F(AutoplayTest, ThePerfectPlayerClearsTheTestSongWithThreeStars) {
    const auto j = Level("--autoplay");
    ASSERT_TRUE(j.is_object());
    for (const char* key : {"song", "notes", "skipped", "bonus", "score", "maxScorePerfect", "stars", "perfect",
                            "great", "cool", "missed", "livesLeft", "result", "frames", "levelSeconds", "accuracy",
                            "maxStreak", "meanOffsetMs", "offsetSpreadMs"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["song"], "Test Click");
    EXPECT_EQ(j["result"], "complete");
    EXPECT_EQ(j["notes"], 45);
    // The chart holds three holds, each followed by a tap the spawn rules drop.
    EXPECT_EQ(j["skipped"], 3);
    EXPECT_EQ(j["missed"], 0);
    EXPECT_EQ(j["livesLeft"], 3);
    EXPECT_EQ(j["great"], 0);
    EXPECT_EQ(j["cool"], 0);
    EXPECT_EQ(j["stars"], 3);
    EXPECT_EQ(j["maxScorePerfect"].get<int>(), 45 * 270 / 100 - 3 * 3);
    // Every note but the skipped ones was a Perfect (pick-ups are judged like taps).
    EXPECT_EQ(j["perfect"].get<int>(), 45 - 3);
    EXPECT_GT(j["levelSeconds"].get<double>(), 29.0 - 2.5);
    EXPECT_EQ(j["accuracy"], 1.0);
    EXPECT_EQ(j["maxStreak"], 45 - 3);
    EXPECT_LT(std::abs(j["meanOffsetMs"].get<double>()), 17.0);
}

TEST_F(AutoplayTest, ThePerfectPlayerClearsEveryShippedSongWithoutAMiss) {
    std::ifstream in(std::string(STRUMLINE_SHIPPED_ASSETS_DIR) + "/catalog/songs.json");
    const auto catalog = nlohmann::json::parse(in);
    ASSERT_FALSE(catalog["songs"].empty());
    for (const auto& song : catalog["songs"]) {
        const std::string name = song["songName"];
        SCOPED_TRACE(name);
        Result r = Run("--headless --song '" + name + "' --autoplay");
        ASSERT_EQ(r.code, 0) << r.out;
        const auto j = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_EQ(j["result"], "complete");
        EXPECT_EQ(j["missed"], 0);
        EXPECT_EQ(j["great"].get<int>() + j["cool"].get<int>(), 0);
        EXPECT_GT(j["notes"].get<int>(), 0);
    }
}

TEST_F(AutoplayTest, NeverPressingEndsInTheLostResultOnceTheReviveOfferHasRunOut) {
    const auto j = Level("--autoplay=miss");
    EXPECT_EQ(j["result"], "gameover");
    EXPECT_EQ(j["popup"], "result");
    // No video is ever watched here: the offer runs out (1 s to the offer, 4.2 s of it).
    EXPECT_EQ(j["revives"], 0);
    EXPECT_NEAR(j["frames"].get<int>() / 60.0, j["levelSeconds"].get<double>() + 5.2, 0.2);
    EXPECT_EQ(j["missed"], 3);
    EXPECT_EQ(j["livesLeft"], 0);
    EXPECT_EQ(j["stars"], 0);
    EXPECT_EQ(j["score"], 0);
}

TEST_F(AutoplayTest, TakingTheVideoOffersEndsInTheResultWithEveryWatchedAdCounted) {
    // No ad server: the house ad plays each time, on the wall clock (about 12 s).
    const auto revive = Level("--autoplay=revive");
    EXPECT_EQ(revive["result"], "gameover");
    EXPECT_EQ(revive["revives"], 3);
    EXPECT_EQ(revive["adsWatched"], 3);
    EXPECT_EQ(revive["missed"], 6);  // three lives, then one more after each revive
    const auto x2 = Level("--autoplay=x2");
    EXPECT_EQ(x2["result"], "complete");
    EXPECT_EQ(x2["revives"], 0);
    EXPECT_EQ(x2["adsWatched"], 1);
}

TEST_F(AutoplayTest, SloppyRunsRepeatWithTheirSeedAndSpreadTheJudgements) {
    const auto a = Level("--autoplay=sloppy --seed 3");
    const auto b = Level("--autoplay=sloppy --seed 3");
    EXPECT_EQ(a, b);
    EXPECT_GT(a["great"].get<int>() + a["cool"].get<int>(), 0);
    EXPECT_GT(a["perfect"].get<int>(), 0);
    // Accuracy weighs Perfect 3, Great 2, Cool 1 and a miss 0 against all Perfects.
    const int judged = a["perfect"].get<int>() + a["great"].get<int>() + a["cool"].get<int>() + a["missed"].get<int>();
    const double value = 3.0 * a["perfect"].get<int>() + 2.0 * a["great"].get<int>() + a["cool"].get<int>();
    EXPECT_NEAR(a["accuracy"].get<double>(), value / (3.0 * judged), 1e-4);
    EXPECT_GT(a["offsetSpreadMs"].get<double>(), 0.0);
    EXPECT_LT(a["maxStreak"].get<int>(), a["perfect"].get<int>() + 1);
}

TEST_F(AutoplayTest, FpsSetsTheHeadlessFrameTime) {
    const auto at60 = Level("--autoplay");
    const auto at30 = Level("--autoplay --fps 30");
    EXPECT_EQ(at30["result"], "complete");
    EXPECT_EQ(at30["perfect"], at60["perfect"]);
    // The same song in half as many frames, give or take the frames of the closing timers.
    EXPECT_NEAR(at30["frames"].get<double>(), at60["frames"].get<double>() / 2, 10.0);
}

TEST_F(AutoplayTest, FrameStatsFollowTheLevelsLineAtExit) {
    Result r = Run("--headless --song 'Test Click' --autoplay --frame-stats");
    ASSERT_EQ(r.code, 0) << r.out;
    const auto lines = std::count(r.out.begin(), r.out.end(), '\n');
    ASSERT_EQ(lines, 2) << r.out;
    const std::string first = r.out.substr(0, r.out.find('\n'));
    const std::string last = r.out.substr(first.size() + 1);
    EXPECT_EQ(nlohmann::json::parse(first, nullptr, false)["result"], "complete");
    const std::regex stats(R"(frame-stats: (\d+) frames, p50 [0-9.]+ ms, p99 [0-9.]+ ms, max [0-9.]+ ms, )"
                           R"([0-9.]+ % over the 16\.7 ms budget\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(last, m, stats)) << last;
    EXPECT_GT(std::stoi(m[1]), 100);
}

TEST_F(AutoplayTest, BadCommandLinesSayWhatIsWrong) {
    EXPECT_EQ(Run("--headless --song 'No Such Song' --autoplay").code, 1);
    // Every usage error, whichever mode it belongs to, exits with the one code.
    for (const char* args :
         {"--headless --song 'Test Click' --autoplay=wild", "--headless --song 'Test Click' --autoplay --seed x",
          "--autoplay", "--dump-prefs --bogus", "--contact-sheet", "--headless --frames abc"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args).code, 64);
    }
    // An outside song name reaches the terminal escaped and bounded.
    const Result r =
        RunBare("", "--headless --autoplay --data-dir '" + m_data.string() + "' --assets-dir '" +
                        STRUMLINE_TEST_ASSETS_DIR + "' --song \"$(printf 'a\\033[2Jb\\nc%.0s' $(seq 2000))\"");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("a\\x1b[2Jb\\x0ac"), std::string::npos) << r.out;
    EXPECT_LT(r.out.size(), 400u);
}

// The built-in player never plays into the player's record: without --data-dir it plays
// in a fresh folder it names on the console and removes.
TEST_F(AutoplayTest, AutoplayWithoutADataFolderLeavesThePlayersRecordAlone) {
    const std::filesystem::path home = m_data / "home";
    std::filesystem::create_directories(home);
    const std::string env = "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() + "'";
    const Result r = RunBare(
        env, "--headless --song 'Test Click' --autoplay --assets-dir '" + std::string(STRUMLINE_TEST_ASSETS_DIR) + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("fresh temporary folder"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"result\":\"complete\""), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(home)) << "the run wrote into the player's folders";
    const auto at = r.out.find("fresh temporary folder (") + 24;
    const std::string scratch = r.out.substr(at, r.out.find(',', at) - at);
    EXPECT_FALSE(std::filesystem::exists(scratch)) << scratch;
}

// Headless runs keep warnings and errors on the console, the chart off it, and a run that
// logged an error (damaged content here) does not pass for a clean one.
TEST_F(AutoplayTest, ErrorsReachTheConsoleAndFailTheRun) {
    const Result clean = RunBare("", "--headless --song 'Test Click' --autoplay --data-dir '" + m_data.string() +
                                         "' --assets-dir '" + STRUMLINE_TEST_ASSETS_DIR + "'");
    ASSERT_EQ(clean.code, 0) << clean.out;
    EXPECT_EQ(clean.out.find("Time It Appeare"), std::string::npos) << clean.out;
    const Result verbose = RunBare("", "--headless --song 'Test Click' --autoplay --verbose --data-dir '" +
                                           m_data.string() + "' --assets-dir '" + STRUMLINE_TEST_ASSETS_DIR + "'");
    EXPECT_NE(verbose.out.find("Time It Appeare"), std::string::npos);

    const std::filesystem::path assets = m_data / "assets";
    std::filesystem::copy(STRUMLINE_TEST_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    std::ofstream(assets / "songs" / "test_click.bin", std::ios::trunc) << "not a content file";
    const std::string args = "--headless --song 'Test Click' --autoplay --data-dir '" + (m_data / "d").string() +
                             "' --assets-dir '" + assets.string() + "'";
    // The catalog's digest refuses the file before it is read.
    const Result refused = RunBare("", args);
    EXPECT_EQ(refused.code, 1) << refused.out;
    EXPECT_NE(refused.out.find("the content of \"Test Click\" (test_click.bin) is damaged"), std::string::npos)
        << refused.out;
    // Without a digest to check, the reader's own error is logged and fails the run.
    const auto catalogPath = assets / "catalog" / "songs.json";
    auto catalog = nlohmann::json::parse(std::ifstream(catalogPath));
    for (auto& song : catalog["songs"]) song.erase("songBinarySha256");
    std::ofstream(catalogPath, std::ios::trunc) << catalog.dump();
    const Result damaged = RunBare("", args);
    EXPECT_EQ(damaged.code, 1) << damaged.out;
    EXPECT_NE(damaged.out.find("[error]"), std::string::npos) << damaged.out;
    EXPECT_NE(damaged.out.find("exiting with 1"), std::string::npos) << damaged.out;

    // A data folder that cannot be made: the level completes, its save fails, the run fails.
    std::ofstream(m_data / "a-file") << "x";
    const Result unsaved =
        RunBare("", "--headless --song 'Test Click' --autoplay --data-dir '" + (m_data / "a-file" / "d").string() +
                        "' --assets-dir '" + STRUMLINE_TEST_ASSETS_DIR + "'");
    EXPECT_EQ(unsaved.code, 1) << unsaved.out;
    EXPECT_NE(unsaved.out.find("\"result\":\"complete\""), std::string::npos) << unsaved.out;
    EXPECT_NE(unsaved.out.find("cannot save"), std::string::npos) << unsaved.out;
}

}  // namespace

TEST_F(AutoplayTest, AFirstTimePlayersRunPlaysTheTutorialOnEmberAndRecordsItDone) {
    Result r = Run("--headless --autoplay");
    ASSERT_EQ(r.code, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_EQ(j["song"], "Ember");
    EXPECT_EQ(j["popup"], "result");
    const Result prefs = Run("--dump-prefs");
    const auto at = prefs.out.find("\"TutorialData\"");
    ASSERT_NE(at, std::string::npos) << prefs.out;
    EXPECT_NE(prefs.out.find("\"_isShow\": true", at), std::string::npos) << prefs.out;
}
