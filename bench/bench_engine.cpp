// The engine's per-frame costs: one component Update per object with 1,000 active objects,
// and one tween step per tween with 500 live tweens (a mix of getter/setter values,
// transform moves and a sequence, looping for ever so they stay live). Also counts heap
// allocations while tweens step, which must be none. The last line is one JSON object.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/ComponentLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/core/World.h"

namespace {
std::atomic<long> g_allocations{0};
}

// GCC sees malloc behind an inlined operator new and free behind delete, and calls it a
// mismatch; the pair is consistent.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kObjects = 1000;
constexpr int kTweens = 500;

struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += engine::Time::deltaTime() * 90.f; }
};

void BM_ObjectUpdate(benchmark::State& state) {
    for (int i = 0; i < kObjects; ++i) engine::SceneManager::CreateGameObject("spinner")->AddComponent<Spinner>();
    engine::App app;
    app.Frame(1 / 60.f);  // runs every Start
    for (auto _ : state) {
        engine::Time::BeginFrame(1 / 60.f);
        engine::ComponentLoop::RunUpdate();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    engine::SceneManager::Shutdown();
    engine::Time::Reset();
}
BENCHMARK(BM_ObjectUpdate);

// The whole frame (Start, Update, routines, tweens, late and fixed updates, end of frame)
// with the same 1,000 objects, for scale.
void BM_AppFrame(benchmark::State& state) {
    for (int i = 0; i < kObjects; ++i) engine::SceneManager::CreateGameObject("spinner")->AddComponent<Spinner>();
    engine::App app;
    for (auto _ : state) app.Frame(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * kObjects);
    engine::SceneManager::Shutdown();
    engine::Time::Reset();
}
BENCHMARK(BM_AppFrame);

long g_tweenAllocations = -1;

void BM_TweenStep(benchmark::State& state) {
    static std::vector<float> values(kTweens);
    std::vector<engine::Transform*> transforms;
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[i];
        switch (i % 5) {
            case 0:
            case 1:
                engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 10.f, 1.f + i * 0.001f)
                    .SetEase(engine::Ease::InOutQuad)
                    .SetLoops(-1, engine::LoopType::Yoyo);
                break;
            case 2: {
                auto* t = engine::SceneManager::CreateGameObject("mover")->transform();
                engine::Tweens::Move(t, {5, 3, 0}, 0.7f)
                    .SetEase(engine::Ease::OutBack)
                    .SetLoops(-1, engine::LoopType::Yoyo);
                break;
            }
            case 3: {
                auto* t = engine::SceneManager::CreateGameObject("jumper")->transform();
                engine::Tweens::Jump(t, {2, 0, 0}, 1.f, 2, 0.9f).SetLoops(-1, engine::LoopType::Restart);
                break;
            }
            case 4:
                engine::Tweens::Float(0, 1, 0.3f, [v](float x) { *v = x; })
                    .SetEase(engine::Ease::OutElastic)
                    .SetLoops(-1);
                break;
        }
    }
    engine::App app;
    app.Frame(1 / 60.f);  // every tween starts
    long before = g_allocations.load();
    for (auto _ : state) {
        engine::Time::BeginFrame(1 / 60.f);
        engine::TweenManager::Step(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
    }
    g_tweenAllocations = g_allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(g_tweenAllocations);
    state.SetItemsProcessed(state.iterations() * kTweens);
    engine::TweenManager::Reset();
    engine::SceneManager::Shutdown();
    engine::Time::Reset();
}
BENCHMARK(BM_TweenStep);

// Keeps the per-iteration times so main can print the summary line.
class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                nsPerIteration[r.benchmark_name()] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nsPerIteration;
};

}  // namespace

int main(int argc, char** argv) {
    engine::World world;
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    auto perItem = [&](const char* name, int items) {
        auto it = recorder.nsPerIteration.find(name);
        return it == recorder.nsPerIteration.end() ? -1.0 : it->second / items;
    };
    std::printf("tween steps allocated %ld times\n", g_tweenAllocations);
    std::printf("{\"ns_per_object_update\": %.2f, \"ns_per_tween_step\": %.2f}\n", perItem("BM_ObjectUpdate", kObjects),
                perItem("BM_TweenStep", kTweens));
    return 0;
}
