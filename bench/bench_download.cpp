// Song download and cache, side by side with curl: a 2 MB song (iron_comet.mp3) served by
// a loopback cpp-httplib server, downloaded through Manager::OnDownloadFile (frames
// stepped flat out, headless) and by the curl command line on the same address; then the
// same song read back from the cache as the loading screen does (file read and decode).
// --runs N sets the repetitions (median reported, default 5).
// The last line is one JSON object.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/FileHelper.h"
#include "content/FileUtilities.h"
#include "content/Manager.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/AppPaths.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Sorts its own copy. An even count takes the upper of the two middle values, and no values give
// 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    // A closing --runs without a value is ignored, and a value that is no number counts as 1.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    engine::World world;
    engine::Log::SetConsole(false);
    // The process id keeps runs at the same time out of each other's folders.
    const auto data = std::filesystem::temp_directory_path() / ("bench-download-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
    engine::AppPaths::SetDataDir(data);
    const auto song = engine::AppPaths::ReadAsset("songs/iron_comet.mp3");
    if (!song) {
        std::fprintf(stderr, "bench_download: assets/songs/iron_comet.mp3 cannot be read\n");
        return 1;
    }
    // The server's handler refers to this copy, so it must outlive the serving thread.
    const std::string body(song->begin(), song->end());

    httplib::Server server;
    server.Get("/iron_comet.mp3",
               [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "audio/mpeg"); });
    // Binding before the thread starts makes the port known here, and the system picks a free one.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/iron_comet.mp3";

    engine::SceneManager::RegisterScene("Bench", [](engine::Scene&) {});
    engine::SceneManager::LoadSceneNow("Bench");
    // Each frame below claims 1/60 s however briefly it ran, so 600 quick frames pass for 10 s of
    // game time. This is set before the first download for that reason.
    Manager::countStallAgainstWallTime() = true;
    engine::App app;
    std::vector<double> oursSec, curlSec, curlOwnSec;
    bool ok = true;
    for (int r = 0; r < runs; ++r) {
        std::shared_ptr<engine::WebRequest> got;
        bool done = false;
        const double start = Now();
        // The callback writes to this iteration's locals, which stay alive because the loop below
        // steps frames until `done` is set.
        Manager::Instance()->OnDownloadFile(
            url,
            [&](std::shared_ptr<engine::WebRequest> w) {
                got = std::move(w);
                done = true;
            },
            nullptr, 60, false, 3, 0);
        while (!done) app.Frame(1.f / 60.f);
        oursSec.push_back(Now() - start);
        // One bad run keeps `ok` false to the end. Only the size is compared, not the bytes.
        ok = ok && got && got->data().size() == body.size();

        // The single quotes keep the shell from touching the format and the address.
        const std::string cmd = "curl -s -o /dev/null -w '%{time_total}' '" + url + "'";
        const double cs = Now();
        FILE* p = ::popen(cmd.c_str(), "r");
        char buf[64] = {};
        // Reading one byte less than the buffer holds leaves the closing zero that atof needs.
        const size_t n = p ? std::fread(buf, 1, sizeof buf - 1, p) : 0;
        if (p) ::pclose(p);
        // pclose has waited for curl to exit, so this covers the shell and the whole process,
        // while curl's own figure covers the transfer alone.
        curlSec.push_back(Now() - cs);
        curlOwnSec.push_back(n ? std::atof(buf) : 0);
    }

    // The cache: what the loading screen does with a cached song before it can open the
    // level (its own progress tween takes 1 s of game time beside this).
    const auto cached = Korvalin::Utils::FileUtilities::SaveFile(*song, "iron_comet.mp3");
    std::vector<double> cacheSec;
    // If the song could not be saved, no run takes place and the cached figure is printed as 0.
    for (int r = 0; r < runs && cached; ++r) {
        bool done = false;
        const double start = Now();
        auto* owner = engine::SceneManager::CreateGameObject("Owner")->AddComponent<engine::Component>();
        // Both callbacks set `done`, so a failed load also ends the wait.
        owner->StartCoroutine(FileHelper::LoadAutioClip(
            *cached, [&](const std::shared_ptr<engine::AudioClip>&) { done = true; }, [&] { done = true; }));
        while (!done) {
            app.Frame(1.f / 60.f);
            // The pause makes this figure coarser than the download's, by about 0.2 ms.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        cacheSec.push_back(Now() - start);
    }

    // Stopping makes the listening call return; joining first would wait for ever.
    server.stop();
    serving.join();
    engine::Network::Shutdown();
    std::filesystem::remove_all(data);
    const double mb = static_cast<double>(body.size()) / 1e6;
    const double ours = Median(oursSec), curl = Median(curlSec), curlOwn = Median(curlOwnSec);
    std::printf("song: %zu bytes, %d runs (medians)\n", body.size(), runs);
    // Megabytes are 1e6 bytes: 2 MB in 4 ms is 500 MB/s.
    std::printf("OnDownloadFile: %.1f ms (%.0f MB/s)\n", ours * 1e3, mb / ours);
    std::printf("curl command:   %.1f ms with its start-up, %.1f ms by its own count\n", curl * 1e3, curlOwn * 1e3);
    std::printf("cached song read and decoded: %.1f ms\n", Median(cacheSec) * 1e3);
    // The ratios are our time over curl's, so above 1 means ours is slower; without a figure from
    // curl itself, the second is 0.
    std::printf(
        "{\"bytes\": %zu, \"download_ms\": %.2f, \"download_mb_per_s\": %.1f, \"curl_ms\": %.2f, "
        "\"curl_own_ms\": %.2f, \"ratio_vs_curl\": %.2f, \"ratio_vs_curl_own\": %.2f, \"cached_ready_ms\": %.2f, "
        "\"ok\": %s}\n",
        body.size(), ours * 1e3, mb / ours, curl * 1e3, curlOwn * 1e3, ours / curl, curlOwn > 0 ? ours / curlOwn : 0,
        Median(cacheSec) * 1e3, ok ? "true" : "false");
    return ok ? 0 : 1;
}
