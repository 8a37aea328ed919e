// The analytics path's costs: the main-thread cost of one AnalyticService::LogEvent (the
// game's module, with and without the debug echo, parameters or none) with the capture
// client running; how many events a second the capture client delivers to a loopback
// server; and what the offline queue holds in memory and on disk after far more events than
// it keeps. The last line is one JSON object.
// Usage: bench_services [google-benchmark flags] [--events N]
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <unistd.h>

#include "ConsoleOptions.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/storage/AppPaths.h"
#include "services/AnalyticService.h"
#include "services/CaptureClient.h"
#include "services/DoOnMainThread.h"
#include "services/FirebaseManager.h"
#include "services/ServiceClients.h"

namespace fs = std::filesystem;

namespace {

// A capture endpoint that counts the events it takes.
class CountingServer {
public:
    CountingServer() {
        m_server.Post("/batch/", [this](const httplib::Request& req, httplib::Response& res) {
            const auto doc = nlohmann::json::parse(req.body, nullptr, false);
            if (doc.is_object() && doc.contains("batch")) events += doc["batch"].size();
            res.set_content("{\"status\":1}", "application/json");
        });
        // As a production server answers: no Nagle delay on the small replies.
        m_server.set_tcp_nodelay(true);
        port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CountingServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
    int port = 0;
    std::atomic<size_t> events{0};

private:
    httplib::Server m_server;
    std::thread m_thread;
};

CountingServer* g_server = nullptr;
fs::path g_dir;

// A service scene with the analytics module on, as the game runs it.
void StartAnalytics() {
    engine::SceneManager::RegisterScene("Bench", [](engine::Scene&) {});
    engine::SceneManager::LoadSceneNow("Bench");
    Korvalin::Utils::DoOnMainThread::Instance()->Initial();
    ServiceSettings settings;
    settings.analytics_capture_url = g_server->url();
    ServiceClients::Get().Configure(settings);
    auto* firebase = FirebaseManager::Instance();
    firebase->enableFirebaseAnalytic = true;
    bool ready = false;
    FirebaseManager::onCheckFirebaseDependencyFinish() = [&](bool ok) { ready = ok; };
    FirebaseManager::Init();
    engine::App app;
    for (int i = 0; i < 2000 && !ready; ++i) {
        app.Frame(1 / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FirebaseManager::onCheckFirebaseDependencyFinish() = nullptr;
}

void BM_LogEvent(benchmark::State& state) {
    StartAnalytics();
    auto* analytics = AnalyticService::Instance();
    analytics->isShowDebugLog = state.range(0) != 0;
    const bool withParams = state.range(1) != 0;
    const AnalyticParameters params{{"placement", std::string("revive")}, {"count", int32_t{3}}};
    for (auto _ : state)
        analytics->LogEvent("Neon Tide_play", withParams ? std::optional(params) : std::nullopt,
                            ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
    ServiceClients::Shutdown(0.5);
    engine::SceneManager::Shutdown();
}
BENCHMARK(BM_LogEvent)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

class Recorder : public benchmark::ConsoleReporter {
public:
    Recorder() : ConsoleReporter(ConsoleOptions()) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                ns[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ns;
};

// The resident set now, from /proc (the peak would hide what the queue holds).
long RssKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Events a second from the first Capture until the server has taken them all.
double EventsPerSecond(size_t events) {
    CountingServer server;
    CaptureClient::Options o;
    o.baseUrl = server.url();
    o.distinctId = "bench";
    o.queueDir = g_dir / "throughput";
    o.maxPendingEvents = events + 1;
    o.maxQueuedBatches = events;
    o.maxQueuedBytes = uint64_t{1} << 32;
    CaptureClient client(o);
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < events; ++i) client.Capture("bench_event", {{"i", static_cast<int64_t>(i)}});
    client.Flush();
    while (server.events < events && Seconds(start) < 120) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return static_cast<double>(server.events) / Seconds(start);
}

struct QueueBounds {
    size_t batches = 0;
    uint64_t bytes = 0;
    size_t pending = 0;
    long rssGrowthKb = 0;
};

// Far more events than the queue keeps, with no server: what stays in memory and on disk.
QueueBounds OfflineQueue(size_t events) {
    CaptureClient::Options o;
    o.baseUrl = "http://127.0.0.1:9";  // the discard port: nothing answers on loopback
    o.distinctId = "bench";
    o.queueDir = g_dir / "offline";
    o.retryInitialSec = o.retryMaxSec = 3600;
    const long before = RssKb();
    CaptureClient client(o);
    for (size_t i = 0; i < events; ++i) {
        client.Capture("offline_event", {{"i", static_cast<int64_t>(i)}, {"name", std::string(40, 'x')}});
        if (i % 5000 == 0) client.WaitIdle(30);
    }
    client.Flush();
    client.WaitIdle(60);
    const long during = RssKb();
    const auto s = client.stats();
    uint64_t onDisk = 0;
    for (const auto& e : fs::directory_iterator(o.queueDir)) onDisk += e.file_size();
    client.Shutdown(0.1);
    return {s.queuedBatches, onDisk, s.pendingEvents, during - before};
}

}  // namespace

int main(int argc, char** argv) {
    size_t events = 20000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--events") == 0) {
            events = std::stoul(argv[i + 1]);
            for (int j = i; j + 2 < argc + 1; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    engine::World world;
    engine::Log::SetConsole(false);
    g_dir = fs::temp_directory_path() / ("bench_services-" + std::to_string(::getpid()));
    fs::remove_all(g_dir);
    engine::AppPaths::SetDataDir(g_dir / "data");
    CountingServer server;
    g_server = &server;
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    const double perSecond = EventsPerSecond(events);
    const QueueBounds q = OfflineQueue(events * 5);
    CaptureClient::Options defaults;
    std::printf("capture client: %.0f events/s to a loopback server (%zu events)\n", perSecond, events);
    std::printf(
        "offline queue after %zu events: %zu batch files, %llu bytes on disk, %zu pending in memory, "
        "RSS grew %ld KB (limits: %zu files, %llu bytes, %zu pending)\n",
        events * 5, q.batches, static_cast<unsigned long long>(q.bytes), q.pending, q.rssGrowthKb,
        defaults.maxQueuedBatches, static_cast<unsigned long long>(defaults.maxQueuedBytes), defaults.maxPendingEvents);
    auto ns = [&](const char* name) {
        auto it = recorder.ns.find(name);
        return it == recorder.ns.end() ? -1.0 : it->second;
    };
    std::printf(
        "{\"log_event_ns\": %.1f, \"log_event_params_ns\": %.1f, \"log_event_echo_ns\": %.1f, "
        "\"log_event_echo_params_ns\": %.1f, \"capture_events_per_s\": %.0f, \"offline_queue_files\": %zu, "
        "\"offline_queue_bytes\": %llu, \"offline_pending_events\": %zu, \"offline_rss_growth_kb\": %ld}\n",
        ns("BM_LogEvent/0/0"), ns("BM_LogEvent/0/1"), ns("BM_LogEvent/1/0"), ns("BM_LogEvent/1/1"), perSecond,
        q.batches, static_cast<unsigned long long>(q.bytes), q.pending, q.rssGrowthKb);
    ServiceClients::Shutdown(0.1);
    fs::remove_all(g_dir);
    return 0;
}
