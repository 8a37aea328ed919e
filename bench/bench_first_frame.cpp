// Start-up to the first frame, as a player meets it: launches the real binary in a window
// under one Xvfb server (540x960, the GPU-less OpenGL path), a returning player's data
// folder, and reads when the first frame was presented (the game's log line, stamped by
// the wall clock) against the moment it was launched. The first launch warms the file
// cache and is not counted. --runs N (default 5); --binary PATH another build of the game.
// The last line is one JSON object.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "LogStamps.h"

namespace fs = std::filesystem;

namespace {

// Runs argv with DISPLAY set; returns what it printed (stdout and stderr).
std::string RunCapture(std::vector<std::string> args, const std::string& display, double* launchedDayMs) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
    env.push_back("DISPLAY=" + display);
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> argv, envp;
    argv.reserve(args.size() + 1);
    envp.reserve(env.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    *launchedDayMs = DayMs(std::chrono::system_clock::now());
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    std::string out;
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(fds[0]);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string binary = std::string(STRUMLINE_BINARY_DIR) + "/strumline";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--binary") binary = argv[i + 1];
    }
    // One Xvfb for every launch; it names the display it took.
    int dfd[2];
    if (::pipe(dfd) != 0) return 1;
    const std::string fdArg = std::to_string(dfd[1]);
    std::vector<std::string> xargs = {"Xvfb", "-displayfd", fdArg, "-screen", "0", "1080x1920x24", "-nolisten", "tcp"};
    std::vector<char*> xv;
    xv.reserve(xargs.size() + 1);
    for (auto& a : xargs) xv.push_back(a.data());
    xv.push_back(nullptr);
    pid_t xvfb = -1;
    if (posix_spawnp(&xvfb, "Xvfb", nullptr, nullptr, xv.data(), environ) != 0) {
        std::printf("no Xvfb: nothing measured\n{\"first_frame_ms\": -1}\n");
        return 0;
    }
    ::close(dfd[1]);
    std::string number;
    pollfd p{dfd[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 10000) > 0 && ::read(dfd[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(dfd[0]);
    const std::string display = ":" + number;

    const fs::path data = fs::temp_directory_path() / ("bench-first-frame-" + std::to_string(::getpid()));
    fs::create_directories(data);
    const std::vector<std::string> game = {binary, "--verbose", "--frames", "3", "--data-dir", data.string()};
    double launched = 0;
    // A returning player: the tutorial's record says done (the first launch writes it).
    RunCapture(game, display, &launched);
    MarkTutorialSeen(data);
    std::vector<double> fromLaunch, fromMain;
    for (int r = 0; r < runs; ++r) {
        const std::string log = RunCapture(game, display, &launched);
        const double stamp = StampOf(log, "start-up: first frame presented");
        if (stamp < 0) continue;
        fromLaunch.push_back(stamp - launched);
        const size_t at = log.find("start-up: first frame presented ");
        fromMain.push_back(std::atof(log.c_str() + at + std::string("start-up: first frame presented ").size()));
    }
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
    fs::remove_all(data);
    std::string each;
    for (double v : fromLaunch) each += (each.empty() ? "" : ", ") + std::to_string(static_cast<int>(v + 0.5));
    std::printf(
        "first frame presented, warm start, 540x960 under Xvfb: median %.0f ms after launch (%s), %.0f ms "
        "after main began\n",
        Median(fromLaunch), each.c_str(), Median(fromMain));
    std::printf("{\"first_frame_ms\": %.1f, \"first_frame_from_main_ms\": %.1f, \"runs\": %zu}\n", Median(fromLaunch),
                Median(fromMain), fromLaunch.size());
    return fromLaunch.empty() ? 1 : 0;
}
