// End-to-end runs of build/strumline from its first scene: the start-up log, the build
// settings it reads, and the exit of a headless run whose song cannot be had.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Shell-quoted (the paths here hold no quote).
std::string Quoted(const std::string& text) {
    std::string out = "'";
    out += text;
    out += "'";
    return out;
}

// A code of -1 means that the command could not be started or did not exit normally, so it can
// never match the 0 or 1 a test expects.
struct Result {
    int code = -1;
    std::string out;  // stdout and stderr
};

// Gives each test its own folder, named after process and test, so that parallel runs do not share
// saved data. Tests start the game as a child process and judge it by its exit code and its
// combined output.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data =
            std::filesystem::temp_directory_path() / ("strumline-startup-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by a run that was cut short is
        // cleared before use.
        std::filesystem::remove_all(m_data);
        std::filesystem::create_directories(m_data);
    }
    void TearDown() override { std::filesystem::remove_all(m_data); }

    Result Run(const std::string& args) {
        // The arguments go into the shell line as they are, so callers quote any path or name with
        // spaces in them. Stderr is joined to stdout so that Has can find log lines as well as the
        // printed result.
        const std::string cmd = std::string("'") + STRUMLINE_BINARY_DIR + "/strumline' --headless --data-dir '" +
                                (m_data / "data").string() + "' --assets-dir '" + STRUMLINE_TEST_ASSETS_DIR + "' " +
                                args + " 2>&1";
        Result r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf{};
        while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
        const int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    // Writes any text under the test's folder, not only settings, and returns the path already
    // quoted for Run. The temporary stream closes at the end of its statement, so the file is
    // complete before the game starts.
    std::string Settings(const std::string& name, const std::string& text) {
        const auto path = m_data / name;
        std::ofstream(path) << text;
        return Quoted(path.string());
    }
    static bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }

    std::filesystem::path m_data;
};

TEST_F(StartupTest, WithNoSongTheGameStartsUpAndReachesItsFirstPlayableScene) {
    // No song is named and no autoplay asked for, so the run has to find its own way from the
    // loading scene to the level.
    const Result r = Run("--verbose");
    EXPECT_EQ(r.code, 0) << r.out;
    const size_t services = r.out.find("GameInitialManager->GameInitialManager:InitialService");
    const size_t finished = r.out.find("GameInitialManager->Finish Initilal all third party services");
    ASSERT_NE(services, std::string::npos) << r.out;
    EXPECT_LT(services, finished);
    EXPECT_TRUE(Has(r, "scene Loading")) << r.out;
    EXPECT_TRUE(Has(r, "headless: Game after")) << "a new player goes to the tutorial level: " << r.out;
}

TEST_F(StartupTest, ASongThatCannotBeHadEndsAHeadlessRunWithAnError) {
    // This folder is never created, so the address is well formed but has nothing behind it.
    const std::string nowhere = "file://" + (m_data / "no-server").string();
    // The same address is given once on the command line and once through a settings file; both
    // ways must end in the same failure.
    for (const std::string& how : {"--content-url " + Quoted(nowhere),
                                   "--settings " + Settings("s.json", "{\"content_url\": \"" + nowhere + "\"}")}) {
        SCOPED_TRACE(how);
        const Result r = Run("--song 'Neon Tide' --autoplay " + how);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_TRUE(Has(r, "Loading Fail")) << r.out;
        EXPECT_TRUE(Has(r, "the song Neon Tide cannot be loaded")) << r.out;
    }
    // The shipped folder serves it (file://, offline).
    EXPECT_EQ(Run("--song 'Neon Tide' --autoplay").code, 0);
}

// A broken settings file is a build fault: the level still plays, and the logged error
// fails the run.
TEST_F(StartupTest, BrokenSettingsStartNoServiceButTheGameStillPlays) {
    // The JSON stops after the colon, so the whole file fails to parse rather than holding one
    // wrong value.
    const Result r =
        Run("--song 'Test Click' --autoplay --settings " + Settings("broken.json", "{\"enable_gm_tool\": "));
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(Has(r, "Vog GameInitialManager Exception:")) << r.out;
    EXPECT_TRUE(Has(r, "GameInitialManager->Vog Cannot Initial any Service dueto Error setting Json")) << r.out;
    EXPECT_FALSE(Has(r, "Ads - ")) << r.out;
    // The level's result line is expected although the exit code is 1: the fault is reported
    // without stopping play.
    EXPECT_TRUE(Has(r, "\"song\":\"Test Click\"")) << r.out;
}

// A new player's tutorial chart read through the loading scene is checked like any other:
// one flipped bit and it is refused, not played as another chart.
TEST_F(StartupTest, ADamagedTutorialChartIsRefusedWithAClearMessage) {
    const auto assets = m_data / "assets";
    // The chart is damaged in a copy, since the other tests read the same assets folder.
    std::filesystem::copy(STRUMLINE_TEST_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    const auto chart = assets / "songs" / "ember.bin";
    std::string bytes;
    {
        std::ifstream in(chart, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The flip below needs at least one byte to work on, so an empty chart has to stop the test
    // here.
    ASSERT_FALSE(bytes.empty());
    // Flipping one bit in the middle keeps the file's length, so a check of the size alone would
    // not notice the damage.
    bytes[bytes.size() / 2] ^= 0x04;
    std::ofstream(chart, std::ios::binary | std::ios::trunc) << bytes;
    // Run passes the shared assets folder, so the command is put together here with the damaged
    // copy in its place.
    const std::string cmd = std::string("'") + STRUMLINE_BINARY_DIR + "/strumline' --headless --data-dir '" +
                            (m_data / "data").string() + "' --assets-dir '" + assets.string() + "' 2>&1";
    Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::array<char, 4096> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << r.out;
    EXPECT_TRUE(Has(r, "the content of \"Ember\" (ember.bin) is damaged and is not played")) << r.out;
}

TEST_F(StartupTest, PlayAdShowsTheHouseAdToItsEndOverTheMenuAndACreativeThatDoesNotDecodeEndsInAnError) {
    // The event list is matched as one string, so an event that is missing, repeated or out of
    // order fails the test.
    const Result house = Run("--play-ad " + Quoted(std::string(STRUMLINE_TEST_ASSETS_DIR) + "/ads/house.xml"));
    EXPECT_EQ(house.code, 0) << house.out;
    EXPECT_TRUE(Has(house, R"("events":["firstFrame","quartile1","quartile2","quartile3","complete","close"])"))
        << house.out;
    // The name promises a video but the bytes are plain text, so the failure comes from the
    // content and not from a missing file.
    const Result bad = Run("--play-ad " + Settings("bad.webm", "not a video"));
    EXPECT_EQ(bad.code, 1) << bad.out;
    EXPECT_TRUE(Has(bad, R"("error":405)")) << bad.out;
    EXPECT_TRUE(Has(bad, R"("events":["error","close"])")) << bad.out;
    // Nothing was written at this path; a creative that is not there must fail the run as well.
    const Result missing = Run("--play-ad " + Quoted((m_data / "none.xml").string()));
    EXPECT_EQ(missing.code, 1) << missing.out;
}

}  // namespace
