// Each benchmark's last line is one bare JSON object (scripts and the closing notes read
// it), also when its output goes to a file. Only the format is checked here, never a figure;
// bench_render is left out for its fixed 13-second side-by-side loop.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace {

TEST(BenchOutput, TheLastLineIsOneBareJsonObject) {
    struct Case {
        const char* bench;
        const char* args;
    };
    const Case cases[] = {
        {"bench_content", "--benchmark_min_time=0.01"},
        {"bench_skeleton", "--benchmark_min_time=0.01"},
        {"bench_engine", "--benchmark_min_time=0.01"},
        {"bench_audio_clock", "--benchmark_min_time=0.01"},
        {"bench_level", ""},
        {"bench_frame_hitch", "--frames 30"},
        {"bench_services", "--benchmark_min_time=0.01 --events 500"},
        {"bench_menu_play", "--runs 1"},
        {"bench_video", ""},
        {"bench_window", "--frames 20 --only sw-540"},
        {"bench_first_frame", "--runs 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bench);
        const auto path = std::filesystem::path(STRUMLINE_BINARY_DIR) / "bench" / c.bench;
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "benchmarks not built (STRUMLINE_BENCH=OFF)";
        const std::string cmd = "SDL_VIDEODRIVER=dummy '" + path.string() + "' " + c.args + " 2>/dev/null";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        std::array<char, 4096> buf{};
        while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
        const int status = ::pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        ASSERT_FALSE(out.empty());
        ASSERT_EQ(out.back(), '\n');
        out.pop_back();
        const std::string last = out.substr(out.rfind('\n') + 1);
        ASSERT_FALSE(last.empty());
        EXPECT_EQ(last.front(), '{') << last;
        const auto j = nlohmann::json::parse(last, nullptr, false);
        EXPECT_TRUE(j.is_object()) << last;
    }
}

}  // namespace
