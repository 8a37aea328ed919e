// strumline-sync-check: plays a song in the real window (or headless) with the built-in
// player and measures whether obstacles cross the hit line when their notes are heard.
//
// Every frame it stamps the moment the frame was presented and what the output was
// playing then (the output's clock); every obstacle's height is sampled on its straight
// run down the lane. The moment an obstacle meets the hit line falls between two frames;
// the output's clock is interpolated between those frames' presents to that moment. The
// note's time is when it should be; the difference is the crossing's offset.
//
// The output's clock, by mode:
// - disk: SDL's disk driver writes every mixed frame to a file; cross-correlating it with
//   the decoded song finds the device frame that carried the song's first frame, and the
//   device clock (its callback stamps) says which device frame plays at a moment.
// - pulse: the PulseAudio server's default sink (a null sink runs in real time); parec
//   records its monitor, each read stamped with the steady clock; the earliest stamp
//   against its frame count places the monitor's frames in time, and cross-correlation
//   finds the song in them.
// - silent: no device; the real-time virtual device's frames, placed by their stamps.
// - headless: the virtual device the autoplay tests use, frame by frame.
//
// With --stall-at SEC the main thread sleeps 300 ms once the song reaches SEC, and the
// report says how long the picture took to come back within 2 ms of its course before.
// It prints one JSON report. See tools/sync-check/README.md.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/LevelRun.h"
#include "app/ScratchDataDir.h"
#include "app/scenes/GameLaunch.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/LineFit.h"
#include "engine/core/SteadyClock.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/FontEngine.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/storage/AppPaths.h"
#include "engine/core/World.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/GameConfig.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalManager.h"
#include "gameplay/MusicManager.h"
#include "gameplay/Obstacle.h"
#include "progress/GameDataManager.h"

namespace {

constexpr double kStallSec = 0.300;
constexpr double kRecoveryBandMs = 2.0;
constexpr int kMonitorRate = 44100;  // the songs' rate: nothing resampled on the way

struct FrameSample {
    double start = 0;                                // when the frame began (after the previous frame's pacing)
    double update = 0;                               // its late update, after everything has moved
    double present = 0;                              // when its picture had been handed to the display
    double music = 0;                                // the music clock
    double level = 0;                                // the level clock the obstacles are placed by
    double playedAtUpdate = 0, playedAtPresent = 0;  // the device clock, device frames
    int64_t handed = 0;                              // frames handed to the device so far
    bool playing = false;
    bool levelRuns = false;
};

struct ObstacleTrack {
    bool right = false;
    double dueSec = 0;                          // when its note sounds: spawn time + travel time
    std::vector<std::pair<size_t, double>> ys;  // (frame, height) on the straight run
};

// Samples the level once a frame, after everything has moved.
class SyncRecorder : public engine::Component {
public:
    std::vector<FrameSample> frames;
    std::map<std::pair<int, long long>, ObstacleTrack> tracks;
    float bendY = 0;  // obstacles below it run straight down at constant speed
    double nextStart = 0;

    void LateUpdate() override {
        FrameSample f;
        f.start = nextStart;
        f.update = engine::SteadySeconds();
        auto& mixer = engine::AudioSystem::mixer();
        f.playedAtUpdate = mixer.PlayedFrames(f.update);
        f.handed = mixer.handedFrames();
        GameManager* gm = GameManager::Instance();
        engine::AudioSource* source =
            gm && gm->Global() && gm->Global()->Music() ? gm->Global()->Music()->m_audioSource.Get() : nullptr;
        if (source) {
            f.music = source->timePrecise();
            f.playing = source->isPlaying();
        }
        if (gm) {
            f.level = gm->LevelClock();
            f.levelRuns = gm->m_gameState == GameState::Playing;
        }
        frames.push_back(f);
        if (!gm || !f.levelRuns) return;
        for (bool right : {false, true}) {
            for (const auto& ref : right ? gm->m_listObstacleRight : gm->m_listObstacleLeft) {
                Obstacle* o = ref.Get();
                if (!o || o->IsDie() || !o->gameObject()->activeInHierarchy()) continue;
                const float y = o->transform()->position().y;
                if (y > bendY) continue;
                const double due = o->NoteData().timeAppear + GameConfig::SPEED_OBSTACLE_MOVE;
                auto& t = tracks[{right ? 1 : 0, std::llround(due * 1000.0)}];
                t.right = right;
                t.dueSec = due;
                t.ys.emplace_back(frames.size() - 1, y);
            }
        }
    }
};

// parec recording a PulseAudio source, every read stamped as it arrives.
class MonitorRecorder {
public:
    bool Start(int rate, std::string* error) {
        m_rate = rate;
        int fds[2];
        if (::pipe(fds) != 0) return Fail(error, std::string("pipe: ") + std::strerror(errno));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string rateArg = "--rate=" + std::to_string(rate);
        std::vector<std::string> args = {"parec",
                                         "--raw",
                                         "--format=float32le",
                                         "--channels=2",
                                         rateArg,
                                         "--latency-msec=2",
                                         "-d",
                                         "@DEFAULT_MONITOR@"};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawnp(&m_pid, "parec", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            return Fail(error, std::string("cannot run parec: ") + std::strerror(rc));
        }
        m_fd = fds[0];
        m_thread = std::thread([this] { Read(); });
        return true;
    }

    void Stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            if (m_thread.joinable()) m_thread.join();
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        if (m_fd >= 0) ::close(m_fd), m_fd = -1;
    }
    ~MonitorRecorder() { Stop(); }

    // Read only after Stop.
    const std::vector<float>& samples() const { return m_samples; }
    // The steady-clock moment of the monitor's first frame, as seen from `atSec`: reads only
    // ever come late, so each second's earliest arrival against the frames counted by then
    // is a point of the monitor's clock, and a line through them follows a sink that does
    // not run at exactly its nominal rate (a null sink rounds each block to whole
    // microseconds and so runs about 400 ppm fast: 12 ms over half a minute).
    double FirstFrameAt(double atSec) const { return m_lineAt + m_lineSlope * (atSec - m_lineFrom); }
    bool any() const { return m_any; }

private:
    static bool Fail(std::string* error, std::string why) {
        if (error) *error = std::move(why);
        return false;
    }
    void Read() {
        std::vector<char> buf(4096);
        std::vector<char> carry;
        for (;;) {
            const ssize_t n = ::read(m_fd, buf.data(), buf.size());
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                break;
            }
            const double now = engine::SteadySeconds();
            carry.insert(carry.end(), buf.begin(), buf.begin() + n);
            const size_t whole = carry.size() / (2 * sizeof(float)) * (2 * sizeof(float));
            const size_t old = m_samples.size();
            m_samples.resize(old + whole / sizeof(float));
            std::memcpy(m_samples.data() + old, carry.data(), whole);
            carry.erase(carry.begin(), carry.begin() + static_cast<std::ptrdiff_t>(whole));
            const double offset = now - static_cast<double>(m_samples.size() / 2) / m_rate;
            if (m_points.empty() || now >= m_windowFrom + 1.0) {
                m_windowFrom = now;
                m_points.push_back({now, offset});
            }
            if (offset < m_points.back().offset) m_points.back() = {now, offset};
            m_any = true;
        }
        FitLine();
    }

    // Least squares through the seconds' earliest points; the first and last seconds are
    // partial, and a run of a few seconds has no slope to speak of.
    void FitLine() {
        if (m_points.empty()) return;
        std::vector<Point> p(m_points.begin(), m_points.end());
        if (p.size() > 4) p = std::vector<Point>(p.begin() + 1, p.end() - 1);
        m_lineFrom = p.front().atSec;
        m_lineAt = p.front().offset;
        for (const auto& q : p) m_lineAt = std::min(m_lineAt, q.offset);
        m_lineSlope = 0;
        if (p.size() < 4) return;
        engine::LineFit fit;
        for (const auto& q : p) fit.Add(q.atSec - m_lineFrom, q.offset);
        double slope = 0, at = 0;
        if (!fit.Solve(&slope, &at)) return;
        m_lineSlope = slope;
        m_lineAt = at;
    }

    int m_rate = 44100;
    pid_t m_pid = -1;
    int m_fd = -1;
    std::thread m_thread;
    std::vector<float> m_samples;
    struct Point {
        double atSec;
        double offset;  // arrival minus the frames counted by then
    };
    std::vector<Point> m_points;
    double m_windowFrom = 0;
    double m_lineFrom = 0, m_lineAt = 0, m_lineSlope = 0;
    bool m_any = false;
};

std::string Run(const char* command) {
    std::string out;
    if (FILE* p = ::popen(command, "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

// The default sink's configured latency in seconds, or a negative number. A null sink renders
// each block that far ahead of playing it, and its monitor carries the block as it renders.
double SinkRenderAhead() {
    std::string sink = Run("pactl get-default-sink 2>/dev/null");
    while (!sink.empty() && std::isspace(static_cast<unsigned char>(sink.back()))) sink.pop_back();
    const std::string list = Run("pactl list sinks 2>/dev/null");
    const size_t at = sink.empty() ? std::string::npos : list.find("Name: " + sink + "\n");
    if (at == std::string::npos) return -1;
    const size_t configured = list.find("configured ", at);
    if (configured == std::string::npos) return -1;
    return std::atof(list.c_str() + configured + 11) / 1e6;
}

double Round2(double x) { return std::round(x * 100.0) / 100.0; }

nlohmann::ordered_json Stats(std::vector<double> v) {
    nlohmann::ordered_json j;
    j["count"] = v.size();
    if (v.empty()) return j;
    std::sort(v.begin(), v.end());
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    double var = 0;
    for (double x : v) var += (x - mean) * (x - mean);
    j["meanMs"] = Round2(mean);
    j["spreadMs"] = Round2(std::sqrt(var / static_cast<double>(v.size())));
    j["medianMs"] = Round2(v[v.size() / 2]);
    j["minMs"] = Round2(v.front());
    j["maxMs"] = Round2(v.back());
    return j;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The device frame at which the clip's first frame went out, found by normalised cross-
// correlation of a stretch of the clip (resampled to the device rate) with the output.
// `guess` narrows the search to +-`rangeFrames`. Also returns the peak correlation.
double FindClipStart(const std::vector<float>& out, int rate, const engine::AudioClip& clip, double guess,
                     double rangeFrames, double* peak) {
    const int channels = clip.channels();
    const double step = static_cast<double>(clip.frequency()) / rate;
    auto clipMono = [&](double frame) {
        const auto i = static_cast<int64_t>(frame);
        const double f = frame - static_cast<double>(i);
        auto at = [&](int64_t k) {
            double s = 0;
            for (int c = 0; c < channels; ++c) s += clip.pcm()[static_cast<size_t>(k * channels + c)];
            return s / channels;
        };
        if (i + 1 >= clip.samples()) return 0.0;
        return at(i) * (1 - f) + at(i + 1) * f;
    };
    // A loud stretch a few seconds in, 8192 device frames long, inside what was recorded.
    const int window = 8192;
    const double recorded = (static_cast<double>(out.size() / 2) - guess - rangeFrames) / rate - 1.0;
    const double from = std::min(5.0, recorded / 2), to = std::min({40.0, clip.length() - 1.0, recorded});
    double bestStart = from * rate, bestEnergy = 0;
    for (double s = from * rate; s < to * rate; s += rate / 4.0) {
        double e = 0;
        for (int k = 0; k < window; k += 16) e += std::abs(clipMono((s + k) * step));
        if (e > bestEnergy) bestEnergy = e, bestStart = s;
    }
    std::vector<double> ref(window);
    double refNorm = 0;
    for (int k = 0; k < window; ++k)
        refNorm += (ref[k] = clipMono((bestStart + k) * step)) * ref[static_cast<size_t>(k)];
    const auto outFrames = static_cast<int64_t>(out.size() / 2);
    double best = -2, bestLag = guess;
    for (auto lag = static_cast<int64_t>(guess - rangeFrames); lag <= static_cast<int64_t>(guess + rangeFrames);
         ++lag) {
        const int64_t base = lag + static_cast<int64_t>(bestStart);
        if (base < 0 || base + window >= outFrames) continue;
        double dot = 0, norm = 0;
        for (int k = 0; k < window; ++k) {
            const size_t i = static_cast<size_t>(base + k) * 2;
            const double m = (out[i] + out[i + 1]) * 0.5;
            dot += m * ref[static_cast<size_t>(k)];
            norm += m * m;
        }
        const double c = norm > 0 ? dot / std::sqrt(norm * refNorm) : 0;
        if (c > best) best = c, bestLag = static_cast<double>(lag);
    }
    if (peak) *peak = best;
    return bestLag;
}

enum class Output { Headless, Disk, Pulse, Silent, Device };

const char* OutputName(Output o) {
    switch (o) {
        case Output::Headless: return "headless";
        case Output::Disk: return "disk";
        case Output::Pulse: return "pulse";
        case Output::Silent: return "silent";
        default: return "device";
    }
}

int Run(int argc, char** argv) {
    engine::World world;
    std::string error;
    const auto parsed = ParseCommandLine({argv + 1, argv + argc}, &error, CommandLineProgram::SyncCheck);
    if (!parsed) {
        std::cerr << "strumline-sync-check: " << error << "\n" << CommandLineUsage(CommandLineProgram::SyncCheck);
        return kUsageExitCode;
    }
    const CommandLineOptions& o = *parsed;
    if (o.help) {
        std::cout << CommandLineUsage(CommandLineProgram::SyncCheck);
        return 0;
    }
    const std::string song = o.song.empty() ? GameLaunch::kDefaultSong : o.song;
    const bool headless = o.headless;
    engine::Log::SetConsoleLevel(o.verbose ? engine::Log::Level::Info : engine::Log::Level::Warning);
    if (!o.assetsDir.empty()) engine::AppPaths::SetAssetsDir(o.assetsDir);
    // The built-in player plays: never into the player's record.
    std::optional<ScratchDataDir> scratch;
    if (o.dataDir.empty()) {
        scratch.emplace("strumline-sync-check");
        if (scratch->path().empty()) {
            std::cerr << "strumline-sync-check: " << scratch->error() << "; give a folder with --data-dir DIR\n";
            return 1;
        }
        engine::AppPaths::SetDataDir(scratch->path());
    } else {
        engine::AppPaths::SetDataDir(o.dataDir);
    }
    if (o.audio == "disk") ::setenv("SDL_AUDIODRIVER", "disk", 1);
    if (o.audio == "pulse") ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    // A driver SDL does not have: no device opens, and the game keeps the real-time clock.
    if (o.audio == "silent") ::setenv("SDL_AUDIODRIVER", "strumline-no-device", 1);
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool disk = !headless && driver && std::string(driver) == "disk";
    std::string diskFile;
    if (disk) {
        if (!std::getenv("SDL_DISKAUDIOFILE")) {
            diskFile =
                (std::filesystem::temp_directory_path() / ("strumline-sync-" + std::to_string(::getpid()) + ".raw"))
                    .string();
            ::setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
        }
        diskFile = std::getenv("SDL_DISKAUDIOFILE");
    }
    engine::AudioSystem::AllowUntimedDrivers(disk);
    engine::AudioSystem::UseHeadless(headless);

    MonitorRecorder monitor;
    std::string why;
    if (o.audio == "pulse" && !monitor.Start(kMonitorRate, &why)) {
        std::cerr << "strumline-sync-check: " << why << "\n";
        return 1;
    }
    // The sink settles its latency once the game's stream and the recorder are both on it.
    std::atomic<double> renderAhead{-1};
    std::jthread sinkQuery;
    if (o.audio == "pulse")
        sinkQuery = std::jthread([&renderAhead] {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            renderAhead = SinkRenderAhead();
        });
    engine::HeadlessPlatform headlessPlatform;
    engine::SdlPlatform window;
    if (!headless) {
        engine::SdlPlatform::Options po;
        po.title = "Strumline sync check";
        if (!window.Init(po, &why)) {
            std::cerr << "strumline-sync-check: no window: " << why << "\n";
            return 1;
        }
    }
    if (!GameLaunch::PrepareSong(song, &why)) {
        std::cerr << "strumline-sync-check: " << why << "\n";
        return 1;
    }
    engine::App app(headless ? static_cast<engine::Platform*>(&headlessPlatform) : &window);
    LevelRun run(app, {});
    if (!run.Load(&why)) {
        std::cerr << "strumline-sync-check: " << why << "\n";
        return 1;
    }
    auto* recorder = engine::SceneManager::CreateGameObject("SyncRecorder")->AddComponent<SyncRecorder>();
    GameManager* gm = GameManager::Instance();
    const float hitY = gm ? gm->GetPosHit(LineIndex::RightLine).y : -4.f;
    // The straight run starts at the lane's last bend; keep clear of it by half a unit.
    recorder->bendY = gm && gm->m_listWayPointsRight.size() >= 2
                          ? gm->m_listWayPointsRight[gm->m_listWayPointsRight.size() - 2].y - 0.5f
                          : 1.5f;
    const auto songSec = static_cast<double>(GameDataManager::Audio()->length());
    const auto limit = static_cast<int64_t>((songSec + 30.0) * 60.0);
    double stallStart = -1, stallEnd = -1;
    bool reachedSeconds = false;
    recorder->nextStart = engine::SteadySeconds();
    const int64_t frames = run.Run(limit, 1.f / 60.f, [&] {
        if (!recorder->frames.empty()) {
            FrameSample& f = recorder->frames.back();
            f.present = engine::SteadySeconds();
            f.playedAtPresent = engine::AudioSystem::mixer().PlayedFrames(f.present);
            if (o.stallAtSec > 0 && stallStart < 0 && f.playing && f.music >= o.stallAtSec) {
                stallStart = engine::SteadySeconds();
                std::this_thread::sleep_for(std::chrono::duration<double>(kStallSec));
                stallEnd = engine::SteadySeconds();
            }
            if (o.seconds > 0 && f.music >= o.seconds) reachedSeconds = true, app.Quit();
        }
        const float dt = headless ? 1.f / 60.f : window.PaceFrame(60);
        recorder->nextStart = engine::SteadySeconds();
        return dt;
    });
    if (!recorder->frames.empty() && recorder->frames.back().present == 0) {
        recorder->frames.back().present = engine::SteadySeconds();
        recorder->frames.back().playedAtPresent =
            engine::AudioSystem::mixer().PlayedFrames(recorder->frames.back().present);
    }
    const std::string result = run.result();
    const int rate = engine::AudioSystem::sampleRate();
    const engine::AudioMode mode = engine::AudioSystem::mode();
    const auto clip = GameDataManager::Audio();
    const Output output = mode == engine::AudioMode::Headless ? Output::Headless
                          : mode == engine::AudioMode::Silent ? Output::Silent
                          : disk                              ? Output::Disk
                          : o.audio == "pulse"                ? Output::Pulse
                                                              : Output::Device;
    auto& fr = recorder->frames;

    nlohmann::ordered_json report;
    report["song"] = song;
    report["result"] = !result.empty() ? result : reachedSeconds ? "stopped at --seconds" : "unfinished";
    report["frames"] = frames;
    report["mode"] = OutputName(output);
    report["audio"] = mode == engine::AudioMode::Device   ? std::string(driver ? driver : "device") + " driver"
                      : mode == engine::AudioMode::Silent ? "silent real-time clock"
                                                          : "headless";
    report["window"] = !headless;
    // What the output's own queue reports moved the device clock by (a PulseAudio server).
    if (mode == engine::AudioMode::Device)
        report["queueCorrectionMs"] = Round2(engine::AudioSystem::mixer().queueCorrectionSec() * 1000.0);
    if (GameManager* level = GameManager::Instance())
        report["judged"] = {{"perfect", level->m_stats.perfect}, {"great", level->m_stats.great},
                            {"cool", level->m_stats.cool},       {"missed", level->m_stats.missed},
                            {"skipped", level->m_stats.skipped}, {"stars", level->m_star}};

    // The output stream, read once the device has closed.
    engine::AudioSystem::Shutdown();
    monitor.Stop();
    // The song position the output plays at a steady-clock moment, for frame i.
    std::function<double(size_t, double)> outputAt;
    double guessStart = 0;  // the engine's view of where the song started, device frames
    {
        std::vector<double> g;
        for (const auto& f : fr)
            if (f.playing && f.music > 2.0) g.push_back(f.playedAtUpdate - f.music * rate);
        guessStart = Median(g);
    }
    if (output == Output::Headless || output == Output::Device) {
        // Headless: the virtual device plays exactly the frames; a device we cannot hear: its own clock.
        outputAt = [&](size_t i, double) { return fr[i].music; };
    } else if (output == Output::Silent) {
        double first = 1e300;
        std::vector<double> starts;
        for (const auto& f : fr) {
            first = std::min(first, f.update - static_cast<double>(f.handed) / rate);
            if (f.playing && f.music > 0.5 && f.music < songSec - 0.5)
                starts.push_back(static_cast<double>(f.handed) - f.music * rate);
        }
        const double songStart = Median(starts);
        report["songStartDeviceFrame"] = songStart;
        outputAt = [first, songStart, rate](size_t, double at) { return (at - first) - songStart / rate; };
    } else if (output == Output::Disk && clip) {
        std::ifstream in(diskFile, std::ios::binary);
        std::vector<float> out;
        if (in) {
            in.seekg(0, std::ios::end);
            const auto bytes = static_cast<size_t>(in.tellg());
            in.seekg(0);
            out.resize(bytes / sizeof(float));
            in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * sizeof(float)));
        }
        double peak = 0;
        const double start = out.empty() ? guessStart : FindClipStart(out, rate, *clip, guessStart, 0.5 * rate, &peak);
        report["outputFile"] = diskFile;
        report["outputSeconds"] = std::round(static_cast<double>(out.size() / 2) / rate * 1000) / 1000;
        report["songStartDeviceFrame"] = start;
        report["correlationPeak"] = std::round(peak * 1e4) / 1e4;
        outputAt = [&fr, start, rate](size_t i, double at) {
            const double played = at == fr[i].present ? fr[i].playedAtPresent : fr[i].playedAtUpdate;
            return (played - start) / rate;
        };
    } else if (output == Output::Pulse && clip) {
        const auto& out = monitor.samples();
        // Where the engine thinks the song started, as a monitor frame.
        std::vector<double> g;
        for (const auto& f : fr)
            if (f.playing && f.music > 2.0)
                g.push_back((f.update - f.music - monitor.FirstFrameAt(f.update)) * kMonitorRate);
        double peak = 0;
        const double start =
            out.empty() ? Median(g) : FindClipStart(out, kMonitorRate, *clip, Median(g), 0.5 * kMonitorRate, &peak);
        report["monitorSeconds"] = std::round(static_cast<double>(out.size() / 2) / kMonitorRate * 1000) / 1000;
        report["songStartMonitorFrame"] = start;
        report["correlationPeak"] = std::round(peak * 1e4) / 1e4;
        report["monitorPpmFast"] = std::round((monitor.FirstFrameAt(1.0) - monitor.FirstFrameAt(0.0)) * -1e7) / 10;
        if (sinkQuery.joinable()) sinkQuery.join();
        const double ahead = std::max(0.0, renderAhead.load());
        report["sinkRenderAheadMs"] = Round2(ahead * 1000.0);
        outputAt = [&monitor, start, ahead](size_t, double at) {
            return (at - monitor.FirstFrameAt(at)) - start / kMonitorRate - ahead;
        };
    }
    if (!outputAt) outputAt = [&](size_t i, double) { return fr[i].music; };

    // Crossings: the level clock at which each obstacle meets the line (its straight run
    // is a straight line in that clock), then the output's clock at that moment,
    // interpolated between the presents of the frames either side.
    std::vector<double> crossing;
    struct NoteOffset {
        double noteSec;
        int lane;
        double offsetMs;
        double at;  // steady-clock moment of the crossing
    };
    std::vector<NoteOffset> perNote;
    for (const auto& [key, t] : recorder->tracks) {
        if (t.ys.size() < 2) continue;
        engine::LineFit fit;
        for (auto [i, y] : t.ys) fit.Add(y, fr[i].level);
        double b = 0, a = 0;
        if (!fit.Solve(&b, &a)) continue;
        const double crossLevel = a + b * hitY;
        // The frames either side of that clock, from the track's first sample on.
        for (size_t i = t.ys.front().first; i + 1 < fr.size(); ++i) {
            if (!fr[i + 1].levelRuns || fr[i + 1].level < crossLevel) continue;
            if (fr[i].level > crossLevel || fr[i + 1].level <= fr[i].level) break;
            const double f = (crossLevel - fr[i].level) / (fr[i + 1].level - fr[i].level);
            const double o0 = outputAt(i, fr[i].present), o1 = outputAt(i + 1, fr[i + 1].present);
            const double heard = o0 + f * (o1 - o0);
            const double offsetMs = (heard - t.dueSec) * 1000.0;
            crossing.push_back(offsetMs);
            perNote.push_back(
                {t.dueSec, t.right ? 1 : 0, offsetMs, fr[i].present + f * (fr[i + 1].present - fr[i].present)});
            break;
        }
    }
    std::sort(perNote.begin(), perNote.end(), [](auto& x, auto& y) { return x.noteSec < y.noteSec; });
    report["hitLineCrossingMinusHeard"] = Stats(crossing);
    nlohmann::ordered_json worst = nullptr;
    double worstAbs = -1;
    for (const auto& n : perNote)
        if (std::abs(n.offsetMs) > worstAbs)
            worstAbs = std::abs(n.offsetMs),
            worst = {{"lane", n.lane ? "right" : "left"}, {"noteSec", n.noteSec}, {"offsetMs", Round2(n.offsetMs)}};
    report["worstCrossing"] = worst;

    // Every playing frame: the picture's time (the level clock) against the output at its
    // present, the music clock against the output at its update, and the draw latency.
    std::vector<double> clockMinusOutput, pictureMinusHeard, presentLatency;
    std::vector<std::pair<double, double>> picture;  // (present, picture minus heard, ms)
    double paceFirst = -1, paceLast = -1, wallFirst = 0, wallLast = 0;
    for (size_t i = 0; i < fr.size(); ++i) {
        const auto& f = fr[i];
        if (f.start > 0 && f.present > f.start) presentLatency.push_back((f.present - f.start) * 1000.0);
        if (!f.playing || !f.levelRuns || f.music < 0.5 || f.music > songSec - 0.5) continue;
        clockMinusOutput.push_back((f.music - outputAt(i, f.update)) * 1000.0);
        const double e = (f.level - outputAt(i, f.present)) * 1000.0;
        pictureMinusHeard.push_back(e);
        picture.emplace_back(f.present, e);
        if (f.music > 1.0) {
            if (paceFirst < 0) paceFirst = f.music, wallFirst = f.update;
            paceLast = f.music, wallLast = f.update;
        }
    }
    if (output != Output::Headless) {
        report["musicClockMinusOutput"] = Stats(clockMinusOutput);
        report["pictureMinusHeard"] = Stats(pictureMinusHeard);
        report["presentMinusFrameStartMs"] = Stats(presentLatency);
    }
    if (paceFirst >= 0 && wallLast > wallFirst)
        report["musicSecondsPerWallSecond"] = std::round((paceLast - paceFirst) / (wallLast - wallFirst) * 1e5) / 1e5;

    if (stallStart >= 0) {
        // Back on course: the music clock against the output (what the picture is drawn
        // from, without the draw's own jitter), as a running median of 5 frames, within
        // 2 ms of its median before the stall and staying there for half a second.
        std::vector<std::pair<double, double>> err;  // (update, ms)
        for (size_t i = 0; i < fr.size(); ++i)
            if (fr[i].playing && fr[i].levelRuns && fr[i].music > 0.5)
                err.emplace_back(fr[i].update, (fr[i].music - outputAt(i, fr[i].update)) * 1000.0);
        std::vector<double> before;
        for (auto [at, e] : err)
            if (at < stallStart && at > stallStart - 5.0) before.push_back(e);
        const double course = Median(before);
        std::vector<std::pair<double, bool>> within;  // (update, on course) after the stall
        for (size_t k = 0; k < err.size(); ++k) {
            if (err[k].first <= stallEnd) continue;
            std::vector<double> w;
            for (size_t m = k; m < std::min(err.size(), k + 5); ++m) w.push_back(err[m].second);
            within.emplace_back(err[k].first, std::abs(Median(w) - course) <= kRecoveryBandMs);
        }
        std::optional<double> recovered;
        for (size_t k = 0; k < within.size() && !recovered; ++k) {
            bool stays = true;
            for (size_t m = k; m < within.size() && within[m].first < within[k].first + 0.5; ++m)
                stays = stays && within[m].second;
            if (stays) recovered = within[k].first;
        }
        double worstAfter = 0;
        for (const auto& n : perNote)
            if (n.at > stallStart && n.at < stallEnd + 1.0 && std::abs(n.offsetMs) > std::abs(worstAfter))
                worstAfter = n.offsetMs;
        report["stall"] = {{"atSongSec", o.stallAtSec},
                           {"lengthMs", Round2((stallEnd - stallStart) * 1000.0)},
                           {"clockCourseBeforeMs", Round2(course)},
                           {"recoveryMs", recovered ? nlohmann::ordered_json(Round2((*recovered - stallEnd) * 1000.0))
                                                    : nlohmann::ordered_json(nullptr)},
                           {"worstCrossingInTheSecondAfterMs", Round2(worstAfter)}};
    }

    if (const std::string& tracePath = o.trace; !tracePath.empty()) {
        // Every frame, then every crossing: for plotting drift and jitter.
        std::ofstream trace(tracePath);
        trace << "frame,startSec,presentSec,musicSec,levelSec,outputAtPresentSec,playing\n";
        for (size_t i = 0; i < fr.size(); ++i) {
            const auto& f = fr[i];
            trace << i << "," << std::setprecision(12) << f.start << "," << f.present << "," << f.music << ","
                  << f.level << "," << outputAt(i, f.present) << "," << f.playing << "\n";
        }
        trace << "note,noteSec,lane,offsetMs\n";
        for (const auto& n : perNote) trace << "note," << n.noteSec << "," << n.lane << "," << n.offsetMs << "\n";
    }
    std::cout << report.dump(2) << std::endl;
    engine::SceneManager::Shutdown();
    engine::FontEngine::Shutdown();
    return result == "complete" || (reachedSeconds && result.empty()) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "strumline-sync-check: " << e.what() << "\n";
        return 1;
    }
}
