#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "progress/Keys.h"
#include "support/TestDataDir.h"

// The pause in a real X window: the game under xvfb-run, paused once by a real Escape key
// and once by another window taking the focus (tests/e2e/window/pause_in_window.sh), its
// input script playing Ember and tapping the pause popup's resume. The game's log gives
// the level clock and the song's position at each pause, resume and return to the song.
namespace {

namespace fs = std::filesystem;

struct Clocks {
    std::string what;  // "paused", "resumed" or "clock on the song"
    double wallSec = 0, level = 0, song = 0;
};

std::vector<Clocks> ClockLines(const std::string& log) {
    static const std::regex line(
        R"(\[(\d+):(\d+):([\d.]+)\] \[info\] level (paused|resumed|clock on the song) at ([\d.]+) \(song ([\d.]+)\))");
    std::vector<Clocks> out;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        out.push_back(
            {m[4], std::stod(m[1]) * 3600 + std::stod(m[2]) * 60 + std::stod(m[3]), std::stod(m[5]), std::stod(m[6])});
    }
    return out;
}

std::string Script() {
    std::ostringstream s;
    const auto taps = [&s](double from, double to) {
        // Both halves in turn, quickly: enough hits to keep the lives through the run.
        int i = 0;
        for (double t = from; t < to; t += 0.11, ++i) s << "at " << t << " tap " << (i % 2 ? 810 : 270) << " 700\n";
    };
    s << "start menu\nwait scene MainMenu\nat 1 tap song Ember play\nwait scene Game\n";
    taps(2, 6);
    s << "wait shown ButtonResume\nat 0.6 shot paused-key.png\nat 2 tap button ButtonResume\nat 2.5 shot count.png\n";
    taps(5.3, 8);
    s << "wait shown ButtonResume\nat 0.6 shot paused-focus.png\nat 2 tap button ButtonResume\n";
    taps(5.3, 8);
    s << "at 8.5 quit\n";
    return s.str();
}

TEST(PauseInWindow, AKeyAndALostFocusPauseTheLevelAndItGoesOnFromWhereItStood) {
    const fs::path dir = TestTempBase() / ("strumline-pause-window-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
    // A player past the tutorial, so the game opens on the menu.
    std::ofstream(dir / "data" / "prefs.json") << "{\"" << Keys::Tutorial << "\": \"{\\\"_isShow\\\":true}\"}";
    std::ofstream(dir / "input.script") << Script();
    const fs::path driver =
        fs::path(STRUMLINE_SHIPPED_ASSETS_DIR) / ".." / "tests" / "e2e" / "window" / "pause_in_window.sh";
    const std::string cmd = "cd '" + dir.string() + "' && timeout 240 xvfb-run -a -s '-screen 0 1080x1920x24' '" +
                            driver.string() + "' '" + STRUMLINE_BINARY_DIR + "/strumline' '" +
                            STRUMLINE_TEST_ASSETS_DIR + "' data input.script game.log 2>&1";
    std::string output;
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) output.append(buf.data(), n);
    const int status = ::pclose(p);
    std::ifstream in(dir / "game.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output << log;

    const std::vector<Clocks> lines = ClockLines(log);
    std::vector<size_t> pauses;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].what == "paused") pauses.push_back(i);
    ASSERT_EQ(pauses.size(), 2u) << log;
    for (size_t at : pauses) {
        SCOPED_TRACE(at == pauses.front() ? "Escape" : "focus lost");
        ASSERT_LT(at + 2, lines.size()) << log;
        const Clocks &paused = lines[at], &resumed = lines[at + 1], &back = lines[at + 2];
        ASSERT_EQ(resumed.what, "resumed");
        ASSERT_EQ(back.what, "clock on the song");
        // Seconds of real time went by (the popup, the 3-2-1) and neither clock moved.
        EXPECT_GT(resumed.wallSec - paused.wallSec, 3.0);
        EXPECT_EQ(resumed.level, paused.level);
        EXPECT_EQ(resumed.song, paused.song);
        // Back on the song: the clock went on by the frames until the song was heard again,
        // not by the pause, and the obstacles (placed by it) keep their distance to the song.
        EXPECT_GE(back.level - paused.level, 0.0);
        EXPECT_LT(back.level - paused.level, 0.25);
        EXPECT_NEAR(back.level - back.song, paused.level - paused.song, 0.002);
    }
    for (const char* shot : {"paused-key.png", "count.png", "paused-focus.png"}) {
        SCOPED_TRACE(shot);
        ASSERT_TRUE(fs::exists(dir / shot));
        EXPECT_GT(fs::file_size(dir / shot), 10000u);
    }
    fs::remove_all(dir);
}

}  // namespace
