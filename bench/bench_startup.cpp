// Start-up as a player meets it, measured on the real binary: from process start to the
// first frame of the loading scene and to the main menu being up (a returning player's
// data folder, so the menu and not the tutorial follows), headless and, when xvfb-run is
// there, in a real window under Xvfb. Times come from the game's own log stamps against
// the moment the process was started. --runs N repetitions (median, default 3).
// The last line is one JSON object.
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

struct Run {
    double loadingMs = -1, menuMs = -1;
    double startedMs = -1;  // the game's first log line ("strumline ... started:", window runs)
};

Run Once(const std::string& prefix, const std::string& binary, const fs::path& data, const std::string& extra) {
    const std::string cmd =
        prefix + " '" + binary + "' --verbose --data-dir '" + data.string() + "' " + extra + " 2>&1";
    const double start = DayMs(std::chrono::system_clock::now());
    std::string log;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) log.append(buf, n);
        ::pclose(p);
    }
    Run r;
    if (double t = StampOf(log, "scene Loading at frame"); t >= 0) r.loadingMs = t - start;
    if (double t = StampOf(log, "scene MainMenu at frame"); t >= 0) r.menuMs = t - start;
    if (double t = StampOf(log, " started:"); t >= 0) r.startedMs = t - start;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    const std::string binary = std::string(STRUMLINE_BINARY_DIR) + "/strumline";
    const fs::path data = fs::temp_directory_path() / ("bench-startup-" + std::to_string(::getpid()));
    fs::create_directories(data);
    // A returning player: the tutorial's record says done.
    Once("", binary, data, "--headless --frames 1");
    MarkTutorialSeen(data);
    std::vector<double> hLoading, hMenu, wLoading, wMenu, wStarted;
    for (int r = 0; r < runs; ++r) {
        const Run h = Once("", binary, data, "--headless");
        hLoading.push_back(h.loadingMs);
        hMenu.push_back(h.menuMs);
    }
    const bool xvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    for (int r = 0; xvfb && r < runs; ++r) {
        const Run w = Once("SDL_AUDIODRIVER=dummy xvfb-run -a", binary, data, "--frames 300");
        wLoading.push_back(w.loadingMs);
        wMenu.push_back(w.menuMs);
        wStarted.push_back(w.startedMs);
    }
    fs::remove_all(data);
    std::printf("headless: loading scene %.0f ms, main menu %.0f ms after process start\n", Median(hLoading),
                Median(hMenu));
    const double started = xvfb ? Median(wStarted) : 0;
    if (xvfb)
        std::printf(
            "window (Xvfb): the game's first line %.0f ms after xvfb-run starts; from it, loading scene %.0f ms, "
            "main menu %.0f ms\n",
            started, Median(wLoading) - started, Median(wMenu) - started);
    std::printf(
        "{\"headless_loading_ms\": %.0f, \"headless_menu_ms\": %.0f, \"window_loading_ms\": %.0f, "
        "\"window_menu_ms\": %.0f, \"xvfb_start_ms\": %.0f}\n",
        Median(hLoading), Median(hMenu), xvfb ? Median(wLoading) - started : -1, xvfb ? Median(wMenu) - started : -1,
        xvfb ? started : -1);
    return Median(hMenu) >= 0 ? 0 : 1;
}
