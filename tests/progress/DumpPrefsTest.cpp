/*
 * Checks the JSON dump of the stored preferences, both through the game binary run as a child
 * process and through DumpPrefs::Print called directly. Both read the preferences file in the
 * test's data directory, so a test must save its values before it dumps them. A damaged record is
 * reported inside the output and still counts as success, while a file that cannot be used as a
 * whole gives exit code 1 and a single error.
 */
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "ProgressFixture.h"
#include "app/DumpPrefs.h"
#include "progress/GamePrefs.h"
#include "progress/Keys.h"

namespace {

using DumpPrefsTest = ProgressFixture;

// Returns what the game wrote to stdout. The error stream is discarded so that it cannot mix with
// the JSON. The arguments pass through a shell, so a caller must quote paths. The status is the
// raw wait status from pclose, or -1 when the pipe could not be opened.
std::string RunGame(const std::string& args, int* status) {
    const std::string cmd = std::string(STRUMLINE_BINARY_DIR) + "/strumline " + args + " 2>/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    for (size_t n; pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    *status = pipe ? ::pclose(pipe) : -1;
    return out;
}

TEST_F(DumpPrefsTest, TheGamePrintsEachKeyWithItsNameAndTheParsedRecords) {
    UserData& data = UserDataHelper::UserData();
    data.SetGem(12);
    data.AddSong(std::make_shared<SongInfo>(1, "Ember", 5, 1, SongState::Unlock, false));
    UserDataHelper::Tutorial().SetIsPower(true);
    GamePrefs::Init();  // version, first open, gift time
    engine::PlayerPrefs::SetInt("fullads_show", 3);
    // The child process sees only the file, not this process's memory, so the values must be on
    // disk before it starts.
    ASSERT_TRUE(engine::PlayerPrefs::Save());

    int status = 0;
    const std::string out = RunGame("--data-dir '" + m_dir.string() + "' --dump-prefs", &status);
    ASSERT_EQ(status, 0) << out;
    auto view = nlohmann::json::parse(out);
    EXPECT_EQ(view["prefs"][Keys::Version]["name"], "Version");
    EXPECT_EQ(view["prefs"][Keys::Version]["value"], "1.0");
    EXPECT_EQ(view["prefs"][Keys::FirstOpen]["name"], "FirstOpen");
    EXPECT_EQ(view["prefs"][Keys::FirstOpen]["value"], 0);
    EXPECT_EQ(view["prefs"]["GiftDaily"]["localTime"], "2024-10-04 10:00:00.000");
    // A key without a known name is still listed, with null as its name.
    EXPECT_TRUE(view["prefs"]["fullads_show"]["name"].is_null());
    EXPECT_EQ(view["UserData"]["_gem"], 12);
    EXPECT_EQ(view["UserData"]["_playList"][0]["name"], "Ember");
    EXPECT_EQ(view["TutorialData"]["_isPower"], true);
}

TEST_F(DumpPrefsTest, ADamagedRecordIsReportedAndLeftAsItIs) {
    engine::PlayerPrefs::SetString(Keys::UserData, "{broken");
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    std::ostringstream out;
    EXPECT_EQ(DumpPrefs::Print(m_dir, out), 0);
    auto view = nlohmann::json::parse(out.str());
    EXPECT_TRUE(view["UserData"].contains("error"));
    EXPECT_TRUE(view["TutorialData"].is_null());
    // Drops the values held in memory, so the next read comes from the file and shows that the
    // dump did not repair or remove the damaged text.
    engine::PlayerPrefs::Reset();
    EXPECT_EQ(engine::PlayerPrefs::GetString(Keys::UserData), "{broken");

    // The parser's message quotes the bytes it stopped at, here half of a two-byte character.
    engine::PlayerPrefs::SetString(Keys::UserData, "{\"_level\"\xc2\x99}");
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    std::ostringstream cut;
    EXPECT_EQ(DumpPrefs::Print(m_dir, cut), 0);
    // That the output parses at all is part of the check: the broken character quoted in the error
    // must not make the dump itself invalid JSON.
    EXPECT_TRUE(nlohmann::json::parse(cut.str())["UserData"].contains("error"));

    // An integer where the record should be text: the error names the type that was found.
    engine::PlayerPrefs::SetInt(Keys::Tutorial, 3);
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    std::ostringstream typed;
    DumpPrefs::Print(m_dir, typed);
    EXPECT_EQ(nlohmann::json::parse(typed.str())["TutorialData"]["error"], "stored as number, not as text");
    engine::PlayerPrefs::Reset();

    // Written past PlayerPrefs, straight to its file, since the setters could not produce a file
    // that is not JSON.
    std::ofstream(engine::PlayerPrefs::FilePath()) << "not json";
    std::ostringstream bad;
    EXPECT_EQ(DumpPrefs::Print(m_dir, bad), 1);
    EXPECT_EQ(nlohmann::json::parse(bad.str())["error"], "the preferences file is not a JSON object");
}

// Printing a value re-serialises it, which recurses; the game moves such a file aside, and
// the dump reports it instead of overflowing the stack.
TEST_F(DumpPrefsTest, AFileNestedFarTooDeeplyIsReportedNotPrinted) {
    // The brackets balance, so the text is valid JSON and depth is its only fault. The temporary
    // stream closes at the end of the statement, which puts the whole text on disk before the game
    // runs.
    std::ofstream(engine::PlayerPrefs::FilePath())
        << "{\"deep\": " << std::string(100000, '[') << std::string(100000, ']') << "}";
    int status = 0;
    const std::string out = RunGame("--data-dir '" + m_dir.string() + "' --dump-prefs", &status);
    // A crash would show here as a signal, or through the shell as a high exit code. An orderly
    // refusal is a normal exit with code 1.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(nlohmann::json::parse(out)["error"], "the preferences file is nested more than 64 levels deep");
}

}  // namespace
