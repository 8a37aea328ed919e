// A whole dense 3-minute level played headless with the built-in player at 60 frames per
// second: taps on both lanes four times a second, a double-tap pair every two seconds and
// a hold every eight, through the real "Game" scene, scene data and headless platform.
// Reports simulated frames per CPU second and the peak resident memory; the last line is
// one JSON object with frames_per_second, us_per_frame and peak_rss_mb.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ProcessCpu.h"
#include "app/LevelRun.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/GameTuning.h"
#include "content/ReadContent.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/storage/AppPaths.h"
#include "engine/core/World.h"
#include "gameplay/GameManager.h"
#include "progress/GameDataManager.h"

namespace {

using Korvalin::Data::NoteData;

constexpr float kSongSec = 180.f;
constexpr float kDt = 1.f / 60.f;

// Bars start at 3, 11, ... 163 s, the last start that leaves 8 s of bar and 2 s of tail in 180 s.
// Each of the 21 bars holds 24 tap steps, three of them pairs, plus one hold: 28 notes, 588 in
// all.
std::vector<NoteData> DenseChart() {
    std::vector<NoteData> notes;
    auto add = [&](float t, int lane, float duration) {
        NoteData n;
        n.timeAppear = t;
        n.stringIndex = lane;
        n.nodeID = 72 + lane;
        n.duration = duration;
        n.type = duration > 0 ? 1 : 0;
        // The size before the push, so orders run from 0 without gaps and the two notes of a pair
        // get consecutive ones.
        n.noteOrder = static_cast<int>(notes.size());
        notes.push_back(n);
    };
    for (float bar = 3.f; bar + 8.f <= kSongSec - 2.f; bar += 8.f) {
        for (int i = 0; i < 24; ++i) {  // six seconds of taps, a pair every two seconds
            const float t = bar + 0.25f * static_cast<float>(i);
            // Steps 4, 12 and 20, so pairs fall at 1, 3 and 5 s into the bar; the other steps
            // alternate lanes.
            if (i % 8 == 4) {
                add(t, 0, 0);
                add(t, 1, 0);
            } else {
                add(t, i % 2, 0);
            }
        }
        // The last tap is at 5.75 s, so the hold fills 6.2 to 7.4 s alone. Its lane alternates by
        // bar: 3 / 8 = 0 gives lane 0, 11 / 8 = 1 gives lane 1.
        add(bar + 6.2f, (static_cast<int>(bar) / 8) % 2, 1.2f);  // a hold, then rest
    }
    return notes;
}

struct Run {
    int64_t frames = 0;
    double cpuSec = 0;
    std::string report;
};

// Plays the level once on its own platform and app. If the load fails, the report carries the
// reason and frames and cpuSec stay 0.
Run PlayOnce(const GameTuning& tuning, const std::vector<NoteData>& chart) {
    Run run;
    engine::HeadlessPlatform platform;
    engine::App app(&platform);
    LevelRun::Options options;
    options.build = [&](engine::Scene& s) { GameScene::Build(s, tuning); };
    LevelRun level(app, options);
    std::string why;
    if (!level.Load(&why)) {
        run.report = why;
        return run;
    }
    // Swaps in the dense notes after the load, which has to come first, and before the first frame
    // is played.
    GameManager::Instance()->m_readContent->m_listNodeInfoSave = chart;
    // The clock starts here so that loading the scene stays out of cpuSec.
    const double cpu0 = ProcessCpuSec();
    // 210 s at 1/60 s is about 12600 frames, 30 s more than the song lasts.
    level.Run(static_cast<int64_t>((kSongSec + 30.f) / kDt), kDt);
    run.cpuSec = ProcessCpuSec() - cpu0;
    run.report = level.result();
    run.frames = level.frames();
    // Runs while the app and platform above are still alive; they are destroyed on return.
    engine::SceneManager::Shutdown();
    engine::Time::Reset();
    return run;
}

// Written by the benchmark and read by main for the JSON line; the totals add up completed runs
// only.
Run g_last;
int64_t g_totalFrames = 0;
double g_totalCpu = 0;

void BM_DenseLevel(benchmark::State& state) {
    const GameTuning tuning = GameTuning::Load();
    const auto chart = DenseChart();
    for (auto _ : state) {
        g_last = PlayOnce(tuning, chart);
        if (g_last.report != "complete") {
            state.SkipWithError(("the level did not complete: " + g_last.report).c_str());
            break;
        }
        g_totalFrames += g_last.frames;
        g_totalCpu += g_last.cpuSec;
    }
    state.counters["frames"] = static_cast<double>(g_last.frames);
    state.counters["fps_cpu"] = g_totalCpu > 0 ? static_cast<double>(g_totalFrames) / g_totalCpu : 0;
    state.counters["notes"] = static_cast<double>(chart.size());
}
// A fixed count: three playthroughs. The milliseconds shown here include loading, unlike fps_cpu.
BENCHMARK(BM_DenseLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    engine::World world;
    engine::Log::SetConsole(false);
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("strumline-bench-level-" + std::to_string(::getpid()));
    engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
    engine::AppPaths::SetDataDir(dataDir);
    engine::AudioSystem::UseHeadless(true);
    GameDataManager::SongInfoCurrent() = std::make_shared<SongInfo>(0, "Dense", 0, 0, SongState::Unlock, false);
    // Silence as long as the song: 1,440,000 mono 16-bit samples, about 2.9 MB that count towards
    // the peak memory.
    GameDataManager::Audio() =
        engine::AudioClip::FromPcm(std::vector<int16_t>(static_cast<size_t>(kSongSec * 8000), 0), 8000, 1, "silence");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Stays 0 when no run completed, which also guards the division below. 20000 frames per CPU
    // second would print as 50 us per frame.
    const double fps = g_totalCpu > 0 ? static_cast<double>(g_totalFrames) / g_totalCpu : 0;
    std::printf("{\"frames_per_second\": %.0f, \"us_per_frame\": %.2f, \"peak_rss_mb\": %.1f, \"frames\": %lld}\n", fps,
                fps > 0 ? 1e6 / fps : 0.0, static_cast<double>(u.ru_maxrss) / 1024.0,
                static_cast<long long>(g_last.frames));
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return 0;
}
