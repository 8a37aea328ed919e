// The music clock against a simulated sound card: 60 s of playback with 1024-frame
// callbacks at 48 kHz whose thread wakes up to 2 ms late (and 1% of the time 6 ms more),
// a crystal 40 ppm fast, and frames at 60 fps. Prints the largest |clock - heard sample
// position| and the largest frame-to-frame jitter; the last line is one JSON object.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "../tests/engine/audio/SimulatedDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace {

SimulatedDevice::Result RunOnce(double seconds, unsigned seed) {
    SimulatedDevice::Config config;
    config.seconds = seconds;
    config.seed = seed;
    auto* source = engine::SceneManager::CreateGameObject("music")->AddComponent<engine::AudioSource>();
    auto r = SimulatedDevice::Run(config, *source);
    engine::SceneManager::Shutdown();
    engine::AudioSystem::Shutdown();
    return r;
}

// The cost of one second of simulated playback: 47 callbacks and 60 clock steps.
void BM_OneSecondOfPlayback(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RunOnce(1.0, 3).maxErrorMs);
}
BENCHMARK(BM_OneSecondOfPlayback)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::World world;
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double maxError = 0, maxJitter = 0;
    for (unsigned seed : {1u, 2u, 3u}) {
        const auto r = RunOnce(60.0, seed);
        std::printf("seed %u: %d frames, max error %.3f ms, max jitter %.3f ms, backwards %.3f ms\n", seed, r.frames,
                    r.maxErrorMs, r.maxJitterMs, r.maxBackwardsMs);
        maxError = std::max(maxError, r.maxErrorMs);
        maxJitter = std::max(maxJitter, r.maxJitterMs);
    }
    std::printf("{\"max_error_ms\": %.3f, \"max_jitter_ms\": %.3f}\n", maxError, maxJitter);
    return 0;
}
