// The skeleton runtime's per-frame costs on the real art: advancing and posing the
// character (track 0 looping "Idle") and one obstacle creature, and building the posed
// triangles each draws. A level shows one character and up to about twenty creatures.
// The last line is one JSON object.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "ConsoleOptions.h"
#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDataCache.h"
#include "engine/skeleton/SkeletonGeometry.h"
#include "engine/storage/AppPaths.h"
#include "engine/core/World.h"

namespace {

// Members are built in declaration order, so data must stay above skeleton and state, which are
// both constructed from it.
struct Rig {
    explicit Rig(const char* path, const char* anim)
        : data(engine::SkeletonDataCache::Load(path)), skeleton(data), state(data) {
        // Looping keeps the track playing however many iterations the library chooses to run.
        state.SetAnimation(0, anim, true);
    }
    // Advances time, then rebuilds the pose from scratch. The reset comes before Apply so that
    // nothing posed in the last frame carries over, and the world transforms come last because
    // they depend on the bones Apply has just set.
    void Pose(float dt) {
        state.Update(dt);
        skeleton.SetToSetupPose();
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
    }
    std::shared_ptr<const engine::SkeletonData> data;
    engine::Skeleton skeleton;
    engine::AnimationState state;
};

void BM_PoseCharacter(benchmark::State& s) {
    // Loading happens before the loop, so its cost stays out of the timing.
    Rig rig("skeletons/player.json", "Idle");
    for (auto _ : s) {
        rig.Pose(1.f / 60.f);
        benchmark::DoNotOptimize(rig.skeleton.bones().data());
    }
}
BENCHMARK(BM_PoseCharacter);

void BM_PoseCreature(benchmark::State& s) {
    Rig rig("skeletons/obstacle_blob.json", "Normal");
    for (auto _ : s) {
        rig.Pose(1.f / 60.f);
        benchmark::DoNotOptimize(rig.skeleton.bones().data());
    }
}
BENCHMARK(BM_PoseCreature);

void BM_GeometryCharacter(benchmark::State& s) {
    Rig rig("skeletons/player.json", "Attack_Left_Guitar");
    // Set before the single Pose call, so the reset to the setup pose inside it already runs with
    // this skin.
    rig.skeleton.SetSkin("Ghitar1");
    // Posed once, outside the loop: the pose stays frozen and only the triangle building is timed.
    rig.Pose(0.13f);
    engine::SkeletonGeometry g;
    for (auto _ : s) {
        // The same g serves every iteration, so it is emptied first; otherwise each pass would
        // start with the last one's triangles.
        g.Clear();
        g.Append(rig.skeleton, engine::Affine2{});
        benchmark::DoNotOptimize(g.batches.data());
    }
}
BENCHMARK(BM_GeometryCharacter);

void BM_GeometryCreature(benchmark::State& s) {
    Rig rig("skeletons/obstacle_blob.json", "Normal");
    rig.Pose(0.4f);
    engine::SkeletonGeometry g;
    for (auto _ : s) {
        g.Clear();
        g.Append(rig.skeleton, engine::Affine2{});
        benchmark::DoNotOptimize(g.batches.data());
    }
}
BENCHMARK(BM_GeometryCreature);

class Recorder : public benchmark::ConsoleReporter {
public:
    Recorder() : ConsoleReporter(ConsoleOptions()) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        // Skips aggregates such as mean and median, and runs without iterations. The adjusted time
        // is in the run's own unit: 2.5 us / 1e6 * 1e9 gives 2500 ns. A repeated name keeps its
        // last value.
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                ns[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
        // The base class prints the usual table; without this call the override would silence it.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ns;
};

}  // namespace

int main(int argc, char** argv) {
    engine::World world;
    engine::Log::SetConsole(false);
    engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    // A benchmark left out by a filter flag reports -1, so the JSON keeps all its keys.
    auto get = [&](const char* n) { return recorder.ns.count(n) ? recorder.ns[n] : -1.0; };
    std::printf(
        "{\"ns_pose_character\": %.0f, \"ns_pose_creature\": %.0f, \"ns_geometry_character\": %.0f, "
        "\"ns_geometry_creature\": %.0f}\n",
        get("BM_PoseCharacter"), get("BM_PoseCreature"), get("BM_GeometryCharacter"), get("BM_GeometryCreature"));
    return 0;
}
