// The video decoder's cost: the house ad decoded flat out into pictures fitted to the
// 540 x 960 and 1080 x 1920 fields, with its sound resampled for a 48 kHz mixer. The CPU
// the process spent (every decoder thread) over the clip's own length is the share of one
// core the decoder takes while the ad plays in real time. Also the time from Start to the
// first picture. The last line is one JSON object.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "ProcessCpu.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/video/VideoDecoder.h"

namespace {

struct Run {
    double cpuShare = 0;  // CPU seconds / media seconds
    double firstMs = 0;   // Start to the first picture queued
    double speed = 0;     // media seconds decoded per wall second
    int64_t pictures = 0;
};

Run Decode(const std::vector<uint8_t>& bytes, int width, int height) {
    engine::VideoDecoder d;
    std::vector<float> sound(2 * 1024);
    double media = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ProcessCpuSec();
    d.StartMemory(bytes, {.boxWidth = width, .boxHeight = height, .audioRate = 48000});
    Run r;
    bool first = false;
    for (;;) {
        if (auto next = d.NextPts()) {
            if (auto f = d.TakeDue(*next)) {
                if (!first) {
                    first = true;
                    r.firstMs =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                }
                media = std::max(media, f->pts);
                ++r.pictures;
                d.Recycle(std::move(f->rgba));
            }
        }
        auto audio = d.audio();
        if (audio) audio->Skip(1024, 0);
        if (d.Finished() && (!audio || audio->Drained())) break;
        if (!d.NextPts()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    media += 1.0 / 24;  // the last picture's own time on screen
    r.cpuShare = (ProcessCpuSec() - cpu0) / media;
    r.speed = media / wall;
    return r;
}

}  // namespace

int main() {
    engine::World world;
    engine::Log::SetConsole(false);
    std::ifstream in(std::string(STRUMLINE_TEST_ASSETS_DIR) + "/ads/house.webm", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        std::fprintf(stderr, "bench_video: cannot read assets/ads/house.webm\n");
        return 1;
    }
    Decode(bytes, 540, 960);  // warm the libraries' tables
    const Run small = Decode(bytes, 540, 960);
    const Run large = Decode(bytes, 1080, 1920);
    std::printf(
        "house ad, %lld pictures: 540x960 %.1f %% of a core (%.1fx real time, first picture %.1f ms); "
        "1080x1920 %.1f %% (%.1fx, %.1f ms)\n",
        static_cast<long long>(small.pictures), small.cpuShare * 100, small.speed, small.firstMs, large.cpuShare * 100,
        large.speed, large.firstMs);
    std::printf(
        "{\"cpu_share_540\": %.4f, \"cpu_share_1080\": %.4f, \"first_picture_ms_540\": %.2f, "
        "\"first_picture_ms_1080\": %.2f, \"realtime_factor_540\": %.2f}\n",
        small.cpuShare, large.cpuShare, small.firstMs, large.firstMs, small.speed);
    return 0;
}
