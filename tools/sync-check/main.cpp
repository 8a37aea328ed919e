// strumline-sync-check: plays a song in the real window (or headless) with the built-in
// player and measures two things.
//
// 1. Obstacles against the music clock. Every frame it samples, for each obstacle not yet
//    hit, its height and the music clock; a straight line through the samples of its
//    straight run down the lane gives the music time at which it crosses the hit line.
//    The note's own time is when it should; the difference is the offset.
// 2. The music clock against the sound that went out. On SDL's disk driver the device's
//    whole output is a file; cross-correlating it with the decoded song tells at which
//    device frame the song's first frame went out. From then on, the song position the
//    device is playing at any moment is the device's play head minus that frame; the
//    music clock should read the same.
//
// It prints one JSON report. See tools/sync-check/README.md for how to run it under Xvfb.
#include <algorithm>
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

struct FrameSample {
    double wall;    // AudioSystem::Now()
    double music;   // the music clock
    double played;  // the device's play head, device frames
    bool playing;
};

struct ObstacleTrack {
    bool right = false;
    double dueSec = 0;                               // when its note sounds: spawn time + travel time
    std::vector<std::pair<double, double>> samples;  // (music clock, y) on the straight run
};

// Samples the level once a frame, after everything has moved.
class SyncRecorder : public engine::Component {
public:
    std::vector<FrameSample> frames;
    std::map<std::pair<int, long long>, ObstacleTrack> tracks;
    float bendY = 0;  // obstacles below it run straight down at constant speed

    void LateUpdate() override {
        GameManager* gm = GameManager::Instance();
        if (!gm || !gm->Global() || !gm->Global()->Music()) return;
        engine::AudioSource* source = gm->Global()->Music()->m_audioSource.Get();
        if (!source) return;
        const double now = engine::AudioSystem::Now();
        const double music = source->timePrecise();
        frames.push_back({now, music, engine::AudioSystem::mixer().PlayedFrames(now), source->isPlaying()});
        if (gm->m_gameState != GameState::Playing) return;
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
                t.samples.emplace_back(music, y);
            }
        }
    }
};

nlohmann::ordered_json Stats(std::vector<double> v) {
    nlohmann::ordered_json j;
    j["count"] = v.size();
    if (v.empty()) return j;
    std::sort(v.begin(), v.end());
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    double var = 0;
    for (double x : v) var += (x - mean) * (x - mean);
    auto r = [](double x) { return std::round(x * 100.0) / 100.0; };
    j["meanMs"] = r(mean);
    j["medianMs"] = r(v[v.size() / 2]);
    j["minMs"] = r(v.front());
    j["maxMs"] = r(v.back());
    j["stddevMs"] = r(std::sqrt(var / static_cast<double>(v.size())));
    return j;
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
    // A loud stretch a few seconds in, 8192 device frames long.
    const int window = 8192;
    double bestStart = 10.0 * rate, bestEnergy = 0;
    for (double s = 5.0 * rate; s < std::min(40.0, clip.length() - 1.0) * rate; s += rate) {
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
    std::string diskFile;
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
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool disk = !headless && driver && std::string(driver) == "disk";
    if (disk) {
        if (!std::getenv("SDL_DISKAUDIOFILE")) {
            diskFile =
                (std::filesystem::temp_directory_path() / ("strumline-sync-" + std::to_string(::getpid()) + ".raw"))
                    .string();
            ::setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
        }
        diskFile = std::getenv("SDL_DISKAUDIOFILE");
    }
    engine::AudioSystem::AllowUntimedDrivers(true);
    engine::AudioSystem::UseHeadless(headless);

    engine::HeadlessPlatform headlessPlatform;
    engine::SdlPlatform window;
    std::string why;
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
    const int64_t frames = run.Run(limit, 1.f / 60.f, [&] { return headless ? 1.f / 60.f : window.PaceFrame(60); });
    const std::string result = run.result();
    const int rate = engine::AudioSystem::sampleRate();
    const engine::AudioMode mode = engine::AudioSystem::mode();
    const auto clip = GameDataManager::Audio();

    // 1. Crossings.
    std::vector<double> crossing;
    struct NoteOffset {
        double noteSec;
        int lane;
        double offsetMs;
    };
    std::vector<NoteOffset> perNote;
    nlohmann::ordered_json worst = nullptr;
    double worstAbs = -1;
    for (const auto& [key, t] : recorder->tracks) {
        if (t.samples.size() < 3) continue;
        // Least squares music = a + b * y over the straight run, read at the hit line.
        double sy = 0, sm = 0, syy = 0, sym = 0;
        for (auto [m, y] : t.samples) sy += y, sm += m, syy += y * y, sym += y * m;
        const auto n = static_cast<double>(t.samples.size());
        const double den = n * syy - sy * sy;
        if (std::abs(den) < 1e-9) continue;
        const double b = (n * sym - sy * sm) / den, a = (sm - b * sy) / n;
        const double offsetMs = (a + b * hitY - t.dueSec) * 1000.0;
        crossing.push_back(offsetMs);
        perNote.push_back({t.dueSec, t.right ? 1 : 0, offsetMs});
        if (std::abs(offsetMs) > worstAbs) {
            worstAbs = std::abs(offsetMs);
            worst = {{"lane", t.right ? "right" : "left"},
                     {"noteSec", t.dueSec},
                     {"offsetMs", std::round(offsetMs * 100) / 100}};
        }
    }
    // The music clock's pace against the wall clock while the song plays.
    double paceFirst = -1, paceLast = -1, wallFirst = 0, wallLast = 0;
    for (const auto& f : recorder->frames)
        if (f.playing && f.music > 1.0) {
            if (paceFirst < 0) paceFirst = f.music, wallFirst = f.wall;
            paceLast = f.music, wallLast = f.wall;
        }

    nlohmann::ordered_json report;
    report["song"] = song;
    report["result"] = result.empty() ? "unfinished" : result;
    report["frames"] = frames;
    report["audio"] = mode == engine::AudioMode::Device   ? (disk ? "disk driver" : "device")
                      : mode == engine::AudioMode::Silent ? "silent real-time clock"
                                                          : "headless";
    report["window"] = !headless;
    if (GameManager* level = GameManager::Instance())
        report["judged"] = {{"perfect", level->m_stats.perfect}, {"great", level->m_stats.great},
                            {"cool", level->m_stats.cool},       {"missed", level->m_stats.missed},
                            {"skipped", level->m_stats.skipped}, {"stars", level->m_star}};
    report["hitLineCrossingMinusNoteTime"] = Stats(crossing);
    report["worstCrossing"] = worst;
    if (paceFirst >= 0 && wallLast > wallFirst)
        report["musicSecondsPerWallSecond"] = std::round((paceLast - paceFirst) / (wallLast - wallFirst) * 1e5) / 1e5;

    if (const std::string& tracePath = o.trace; !tracePath.empty()) {
        // Every frame, then every crossing: for plotting drift and jitter.
        std::ofstream trace(tracePath);
        trace << "frame,wallSec,musicSec,playedFrames,playing\n";
        for (size_t i = 0; i < recorder->frames.size(); ++i) {
            const auto& f = recorder->frames[i];
            trace << i << "," << std::setprecision(12) << f.wall << "," << f.music << "," << f.played << ","
                  << f.playing << "\n";
        }
        trace << "note,noteSec,lane,offsetMs\n";
        std::sort(perNote.begin(), perNote.end(), [](auto& x, auto& y) { return x.noteSec < y.noteSec; });
        for (const auto& n : perNote) trace << "note," << n.noteSec << "," << n.lane << "," << n.offsetMs << "\n";
    }

    // 2. The output stream (disk driver only): read it after the device has closed.
    engine::AudioSystem::Shutdown();
    if (disk && clip) {
        std::ifstream in(diskFile, std::ios::binary);
        std::vector<float> out;
        if (in) {
            in.seekg(0, std::ios::end);
            const auto bytes = static_cast<size_t>(in.tellg());
            in.seekg(0);
            out.resize(bytes / sizeof(float));
            in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * sizeof(float)));
        }
        // The engine's own view of where the song started: play head minus music clock.
        double guess = 0;
        int guesses = 0;
        for (const auto& f : recorder->frames)
            if (f.playing && f.music > 2.0 && f.music < 20.0) guess += f.played - f.music * rate, ++guesses;
        if (guesses > 0 && !out.empty()) {
            guess /= guesses;
            double peak = 0;
            const double start = FindClipStart(out, rate, *clip, guess, 0.5 * rate, &peak);
            std::vector<double> clockMinusOutput;
            for (const auto& f : recorder->frames)
                if (f.playing && f.music > 0.5 && f.music < songSec - 0.5)
                    clockMinusOutput.push_back((f.music - (f.played - start) / rate) * 1000.0);
            report["outputFile"] = diskFile;
            report["outputSeconds"] = std::round(static_cast<double>(out.size() / 2) / rate * 1000) / 1000;
            report["songStartDeviceFrame"] = start;
            report["correlationPeak"] = std::round(peak * 1e4) / 1e4;
            report["musicClockMinusOutputPosition"] = Stats(clockMinusOutput);
            report["hitLineCrossingMinusOutputPosition_meanMs"] =
                std::round((Stats(crossing)["meanMs"].get<double>() + Stats(clockMinusOutput)["meanMs"].get<double>()) *
                           100) /
                100;
        }
    }
    std::cout << report.dump(2) << std::endl;
    engine::SceneManager::Shutdown();
    engine::FontEngine::Shutdown();
    return result == "complete" ? 0 : 2;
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
