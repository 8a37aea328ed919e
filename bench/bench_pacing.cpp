// CPU the frame pacer burns: 300 frames at 60 per second, each a 2 ms stand-in for a
// frame's work (a sleep, so it costs no CPU itself), paced by SdlPlatform::PaceFrame on
// SDL's dummy video driver. What the process spends beyond that is the pacer's waiting:
// a spin costs the whole wait, a sleep next to nothing. Also reports how late frames
// start against the 1/60 s mark. The last line is one JSON object.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "ProcessCpu.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/platform/sdl/SdlPlatform.h"

int main() {
    engine::World world;
    engine::Log::SetConsole(false);
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::SdlPlatform platform;
    std::string error;
    if (!platform.Init(engine::SdlPlatform::Options::Offscreen(), &error)) {
        std::fprintf(stderr, "bench_pacing: no renderer: %s\n", error.c_str());
        return 1;
    }
    engine::Device::SetTargetFrameRate(60);
    constexpr int kFrames = 300;
    std::vector<double> late;
    late.reserve(kFrames);
    platform.PaceFrame();
    const double cpu0 = ProcessCpuSec();
    for (int i = 0; i < kFrames; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        late.push_back((static_cast<double>(platform.PaceFrame()) - 1.0 / 60.0) * 1000.0);
    }
    const double cpuMsPerFrame = (ProcessCpuSec() - cpu0) * 1000.0 / kFrames;
    std::sort(late.begin(), late.end());
    const double medianLate = late[late.size() / 2];
    const double p99Late = late[static_cast<size_t>(static_cast<double>(late.size() - 1) * 0.99)];
    std::printf(
        "%d paced frames: %.3f ms of CPU a frame while waiting; frame period late by %.3f ms (median), "
        "%.3f ms (p99)\n",
        kFrames, cpuMsPerFrame, medianLate, p99Late);
    std::printf("{\"cpu_ms_per_frame\": %.3f, \"median_late_ms\": %.3f, \"p99_late_ms\": %.3f}\n", cpuMsPerFrame,
                medianLate, p99Late);
    return 0;
}
