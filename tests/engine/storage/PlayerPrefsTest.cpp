#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/AppPaths.h"
#include "engine/storage/PlayerPrefs.h"

using engine::AppPaths;
using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

class PlayerPrefsTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        AppPaths::SetDataDir(m_dir.path());
        PlayerPrefs::Reset();
    }
    void TearDown() override {
        PlayerPrefs::Reset();
        AppPaths::Reset();
    }
    // Drops memory and reads the file again, as a restarted game would.
    static void Restart() {
        PlayerPrefs::Reset();
        PlayerPrefs::Load();
    }
    static void WriteFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempDir m_dir;
};

TEST_F(PlayerPrefsTest, ValuesSurviveASaveAndARestartWithTheirTypes) {
    PlayerPrefs::SetString("name", "Zoë \"quoted\"\n");
    PlayerPrefs::SetInt("coins", -2147483647 - 1);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("gone", "x");
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();

    EXPECT_EQ(PlayerPrefs::GetString("name"), "Zoë \"quoted\"\n");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // A key read as another type than it was stored with gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("name", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("coins", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("coins", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 3), 3);
}

TEST_F(PlayerPrefsTest, NothingReachesTheFileWithoutSave) {
    PlayerPrefs::SetInt("kept", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("unsaved", 2);
    PlayerPrefs::DeleteAll();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));

    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
}

TEST_F(PlayerPrefsTest, ADamagedFileIsKeptAsideAndTheGameStartsEmpty) {
    struct Case {
        const char* name;
        std::string contents;
    };
    const Case cases[] = {
        {"garbage", "\x01\x02not json at all"},
        {"truncated", "{\"coins\": 12, \"name\": \"ab"},
        {"empty", ""},
        {"not an object", "[1, 2, 3]"},
        // Would load, then take minutes to save: the indented text grows with the depth squared.
        {"nested too deeply", "{\"coins\": " + std::string(2000, '[') + std::string(2000, ']') + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(m_dir.path())) fs::remove(e.path());
        WriteFile(PlayerPrefs::FilePath(), c.contents);
        std::string warning;
        const int handle =
            engine::Log::AddListener([&](engine::Log::Level, const std::string& line) { warning += line; });
        Restart();
        engine::Log::RemoveListener(handle);

        EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(m_dir.path())) aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(aside[0].filename().string().find("prefs.json.corrupt-"), std::string::npos);
        EXPECT_EQ(ReadText(aside[0]), c.contents);
        EXPECT_NE(warning.find(aside[0].string()), std::string::npos) << warning;

        // The game carries on and can save again over the empty start.
        PlayerPrefs::SetInt("coins", 5);
        ASSERT_TRUE(PlayerPrefs::Save());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
    }
}

// What sits at the file's path may be anything: nothing there may abort or hang the game.
TEST_F(PlayerPrefsTest, APrefsPathThatIsNoFileIsLeftAloneAndTheGameStartsEmpty) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(m_dir.path())) fs::remove_all(e.path());
        c.make(PlayerPrefs::FilePath());
        const auto type = fs::symlink_status(PlayerPrefs::FilePath()).type();
        std::string error;
        const int handle =
            engine::Log::AddListener([&](engine::Log::Level, const std::string& line) { error += line; });
        Restart();
        engine::Log::RemoveListener(handle);
        EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        EXPECT_EQ(fs::symlink_status(PlayerPrefs::FilePath()).type(), type);
    }
}

// Refused by its size before it is read, and kept aside like any other damaged file.
TEST_F(PlayerPrefsTest, AnOversizedFileIsMovedAsideUnread) {
    const std::string padding(PlayerPrefs::kMaxFileBytes, 'x');
    WriteFile(PlayerPrefs::FilePath(), "{\"coins\": 12, \"pad\": \"" + padding + "\"}");
    const auto size = fs::file_size(PlayerPrefs::FilePath());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_FALSE(fs::exists(PlayerPrefs::FilePath()));
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(m_dir.path())) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(aside[0].filename().string().find("prefs.json.corrupt-"), std::string::npos);
    EXPECT_EQ(fs::file_size(aside[0]), size);
}

TEST_F(PlayerPrefsTest, NestedValuesUpToTheDepthLimitAreKeptThroughASave) {
    // 64 levels in all, the outer object included; brackets inside strings do not count.
    const std::string nested = std::string(63, '[') + "\"[[{{\"" + std::string(63, ']');
    WriteFile(PlayerPrefs::FilePath(), "{\"deep\": " + nested + ", \"coins\": 3}");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3);
    PlayerPrefs::SetInt("coins", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 4);
    EXPECT_EQ(nlohmann::json::parse(ReadText(PlayerPrefs::FilePath()))["deep"], nlohmann::json::parse(nested));
}

TEST_F(PlayerPrefsTest, AKilledSaveNeverLeavesADamagedFile) {
    std::mt19937 rng(1234);
    const fs::path file = PlayerPrefs::FilePath();
    const std::string padding(20000, 'p');
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                PlayerPrefs::SetInt("counter", i);
                PlayerPrefs::SetString("padding", padding + std::to_string(i));
                if (!PlayerPrefs::Save()) ::_exit(3);
            }
        }
        // Let the child get into its loop (its first save may still be running), then kill it
        // at an arbitrary moment.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: save failed";

        auto parsed = nlohmann::json::parse(ReadText(file), nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << "torn preferences file";
        ASSERT_TRUE(parsed.contains("counter"));
        EXPECT_EQ(parsed["padding"].get<std::string>(), padding + std::to_string(parsed["counter"].get<int>()));
    }
    // The next start clears away the killed writer's temporary file and reads the last save.
    Restart();
    EXPECT_TRUE(PlayerPrefs::HasKey("counter"));
    for (const auto& e : fs::directory_iterator(m_dir.path())) EXPECT_EQ(e.path().filename(), "prefs.json");
}

// A file that is there but cannot be read may hold the player's whole progress: the run goes
// on in memory, says why, and every save fails until the next start, leaving the file as
// it was. Reading /proc/self/mem at offset 0 is a real EIO.
TEST_F(PlayerPrefsTest, AFileThatCannotBeReadIsNeverSavedOver) {
    const fs::path file = PlayerPrefs::FilePath();
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"an I/O error", [&] { fs::create_symlink("/proc/self/mem", file); }},
        {"a folder", [&] { fs::create_directory(file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::Reset();
        fs::remove_all(file);
        c.make();
        std::string logged;
        const int handle = engine::Log::AddListener([&](engine::Log::Level level, const std::string& line) {
            if (level == engine::Log::Level::Error) logged += line;
        });
        PlayerPrefs::Load();
        engine::Log::RemoveListener(handle);
        EXPECT_NE(logged.find("plays without saving"), std::string::npos) << logged;
        EXPECT_NE(PlayerPrefs::ReadOnlyReason(), "");

        PlayerPrefs::SetInt("coins", 22);
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 22);  // the run plays on
        EXPECT_TRUE(fs::is_symlink(file) || fs::is_directory(file));
        std::vector<fs::path> left;
        for (const auto& e : fs::directory_iterator(m_dir.path())) left.push_back(e.path().filename());
        EXPECT_EQ(left, std::vector<fs::path>{"prefs.json"});
    }
    // Once the file reads again, so do the saves.
    PlayerPrefs::Reset();
    fs::remove_all(file);
    WriteFile(file, R"({"coins": 88})");
    Restart();
    EXPECT_EQ(PlayerPrefs::ReadOnlyReason(), "");
    PlayerPrefs::SetInt("coins", 89);
    EXPECT_TRUE(PlayerPrefs::Save());
}

// Two copies of the game on one data folder: the first holds it; the second plays without
// saving and does not touch the first's files, its save in progress included.
TEST_F(PlayerPrefsTest, ASecondCopyOnTheSameFolderLeavesTheFirstsSavesAlone) {
    const fs::path file = PlayerPrefs::FilePath();
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        PlayerPrefs::SetInt("level", 4);
        if (!PlayerPrefs::Save()) ::_exit(3);
        WriteFile(fs::path(file.string() + ".tmp999999"), "a save in progress");
        char c = 'r';
        if (::write(fromChild[1], &c, 1) != 1) ::_exit(4);
        if (::read(toChild[0], &c, 1) != 1) ::_exit(5);
        // The first copy still saves after the second one started.
        PlayerPrefs::SetInt("level", 5);
        ::_exit(PlayerPrefs::Save() ? 0 : 6);
    }
    char c = 0;
    ASSERT_EQ(::read(fromChild[0], &c, 1), 1);

    std::string logged;
    const int handle = engine::Log::AddListener([&](engine::Log::Level, const std::string& line) { logged += line; });
    PlayerPrefs::Load();
    engine::Log::RemoveListener(handle);
    EXPECT_NE(logged.find("another copy of the game is using the data folder"), std::string::npos) << logged;
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
    EXPECT_TRUE(fs::exists(file.string() + ".tmp999999"));
    PlayerPrefs::SetInt("level", 1);
    EXPECT_FALSE(PlayerPrefs::Save());

    ASSERT_EQ(::write(toChild[1], &c, 1), 1);
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
    EXPECT_EQ(nlohmann::json::parse(ReadText(file))["level"], 5);

    // With the first copy gone the folder is free again.
    Restart();
    EXPECT_EQ(PlayerPrefs::ReadOnlyReason(), "");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 5);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp999999"));
}

TEST_F(PlayerPrefsTest, AWorldLetsGoOfItsDataFolderWhenItEnds) {
    {
        engine::World run;
        AppPaths::SetDataDir(m_dir.path());
        PlayerPrefs::SetInt("coins", 3);
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    Restart();
    EXPECT_EQ(PlayerPrefs::ReadOnlyReason(), "");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3);
}

}  // namespace
