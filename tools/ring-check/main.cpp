// strumline-ring-check: opens the real menu in a window, starts a song's preview with a tap
// on its card and measures the menu's rhythm rings against the sound that went out.
//
// On SDL's disk driver the device's whole output is a file. Cross-correlating it with the
// previewed clip tells at which device frame the clip's first frame went out; a note at
// `t` seconds of the song is then heard at that frame plus t times the rate. In each
// note's neighbourhood the output's onset (the steepest rise of its short-time energy) is
// found as well, to check the chart against what sounds. Each pulse is stamped with the
// device's play head at the moment it starts; pulse minus note is how far the ring runs
// ahead (negative) of or behind (positive) the heard note.
//
// Usage: SDL_AUDIODRIVER=disk xvfb-run -a build/tools/strumline-ring-check [--song NAME]
//        [--seconds S] [--assets-dir DIR]
// It prints one JSON object.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScratchDataDir.h"
#include "app/scenes/MainMenuScene.h"
#include "app/scenes/ServiceScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/FontEngine.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/storage/AppPaths.h"
#include "engine/ui/RectTransform.h"
#include "progress/Keys.h"
#include "ui/TransitionManager.h"
#include "ui/menu/ReviewAudioMainMenu.h"
#include "ui/menu/RhythmCircle.h"
#include "ui/menu/SongInfoUI.h"

namespace fs = std::filesystem;

namespace {

struct Pulse {
    double noteSec;
    double playedFrames;  // the device's play head when the pulse started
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

// The clip's mono signal at a fractional frame of its own rate.
double ClipMono(const engine::AudioClip& clip, double frame) {
    const auto i = static_cast<int64_t>(frame);
    if (i < 0 || i + 1 >= clip.samples()) return 0.0;
    const int channels = clip.channels();
    auto at = [&](int64_t k) {
        double s = 0;
        for (int c = 0; c < channels; ++c) s += clip.pcm()[static_cast<size_t>(k * channels + c)];
        return s / channels;
    };
    const double f = frame - static_cast<double>(i);
    return at(i) * (1 - f) + at(i + 1) * f;
}

// The device frame at which the clip's first frame went out: normalised cross-correlation
// of its loudest second-long stretch in the first `spanSec` (resampled to the device rate)
// with the output, searched over every lag up to `maxLagFrames`.
double FindClipStart(const std::vector<float>& out, int rate, const engine::AudioClip& clip, double spanSec,
                     int64_t maxLagFrames, double* peak) {
    const double step = static_cast<double>(clip.frequency()) / rate;
    const int window = 8192;
    double bestStart = 0, bestEnergy = -1;
    for (double s = 0.5 * rate; s + window < std::min(spanSec, static_cast<double>(clip.length()) - 1.0) * rate;
         s += rate / 4.0) {
        double e = 0;
        for (int k = 0; k < window; k += 16) e += std::abs(ClipMono(clip, (s + k) * step));
        if (e > bestEnergy) bestEnergy = e, bestStart = s;
    }
    std::vector<double> ref(window);
    double refNorm = 0;
    for (int k = 0; k < window; ++k) {
        ref[static_cast<size_t>(k)] = ClipMono(clip, (bestStart + k) * step);
        refNorm += ref[static_cast<size_t>(k)] * ref[static_cast<size_t>(k)];
    }
    const auto outFrames = static_cast<int64_t>(out.size() / 2);
    double best = -2, bestLag = 0;
    // Coarse every 8 frames, then every frame around the best.
    auto correlate = [&](int64_t lag) {
        const int64_t base = lag + static_cast<int64_t>(bestStart);
        if (base < 0 || base + window >= outFrames) return -2.0;
        double dot = 0, norm = 0;
        for (int k = 0; k < window; ++k) {
            const size_t i = static_cast<size_t>(base + k) * 2;
            const double m = (out[i] + out[i + 1]) * 0.5;
            dot += m * ref[static_cast<size_t>(k)];
            norm += m * m;
        }
        return norm > 0 ? dot / std::sqrt(norm * refNorm) : 0.0;
    };
    for (int64_t lag = 0; lag <= maxLagFrames; lag += 8)
        if (double c = correlate(lag); c > best) best = c, bestLag = static_cast<double>(lag);
    const auto coarse = static_cast<int64_t>(bestLag);
    for (int64_t lag = std::max<int64_t>(0, coarse - 8); lag <= coarse + 8; ++lag)
        if (double c = correlate(lag); c > best) best = c, bestLag = static_cast<double>(lag);
    if (peak) *peak = best;
    return bestLag;
}

// The onset nearest `expected` (device frames) within +-`rangeFrames`: the hop where the
// output's energy over the next 5 ms most exceeds that over the 5 ms before, and the rise
// in dB (a clear onset rises by several dB).
std::pair<double, double> FindOnset(const std::vector<float>& out, int rate, double expected, double rangeFrames) {
    const int win = std::max(1, rate / 200), hop = std::max(1, rate / 2000);
    const auto frames = static_cast<int64_t>(out.size() / 2);
    auto energy = [&](int64_t from) {
        double e = 1e-12;
        for (int64_t k = from; k < from + win; ++k) {
            if (k < 1 || k >= frames) continue;
            // First differences lift the attack over the sustained low end.
            const double d = (out[static_cast<size_t>(k) * 2] + out[static_cast<size_t>(k) * 2 + 1]) -
                             (out[static_cast<size_t>(k - 1) * 2] + out[static_cast<size_t>(k - 1) * 2 + 1]);
            e += d * d;
        }
        return e;
    };
    double bestAt = expected, bestRise = -1e9;
    for (auto at = static_cast<int64_t>(expected - rangeFrames); at <= static_cast<int64_t>(expected + rangeFrames);
         at += hop) {
        const double rise = 10.0 * std::log10(energy(at) / energy(at - win));
        if (rise > bestRise) bestRise = rise, bestAt = static_cast<double>(at);
    }
    return {bestAt, bestRise};
}

engine::GameObject* Named(engine::GameObject* go, const std::string& name) {
    if (go->name() == name) return go;
    for (const auto& child : go->children())
        if (engine::GameObject* found = Named(child.get(), name)) return found;
    return nullptr;
}

SongInfoUI* Card(const std::string& song) {
    for (SongInfoUI* card : engine::SceneManager::GetActiveScene().FindObjectsOfType<SongInfoUI>())
        if (card->Name() == song) return card;
    return nullptr;
}

int Run(int argc, char** argv) {
    engine::World world;
    std::string song = "Ember";
    double seconds = 30;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--song") song = argv[i + 1];
        if (a == "--seconds") seconds = std::max(5.0, std::atof(argv[i + 1]));
        if (a == "--assets-dir") engine::AppPaths::SetAssetsDir(argv[i + 1]);
    }
    engine::Log::SetConsoleLevel(engine::Log::Level::Warning);
    ScratchDataDir scratch("strumline-ring-check");
    if (scratch.path().empty()) {
        std::cerr << "strumline-ring-check: " << scratch.error() << "\n";
        return 1;
    }
    engine::AppPaths::SetDataDir(scratch.path());
    // A returning player, so the flow opens the menu and not the tutorial.
    std::ofstream(scratch.path() / "prefs.json") << "{\"" << Keys::Tutorial << "\": \"{\\\"_isShow\\\":true}\"}";
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool disk = driver && std::string(driver) == "disk";
    std::string diskFile;
    if (disk) {
        if (!std::getenv("SDL_DISKAUDIOFILE"))
            ::setenv("SDL_DISKAUDIOFILE", (scratch.path() / "output.raw").c_str(), 1);
        diskFile = std::getenv("SDL_DISKAUDIOFILE");
    }
    engine::AudioSystem::AllowUntimedDrivers(true);
    engine::AudioSystem::UseHeadless(false);
    engine::SdlPlatform window;
    std::string why;
    engine::SdlPlatform::Options po;
    po.title = "Strumline ring check";
    if (!window.Init(po, &why)) {
        std::cerr << "strumline-ring-check: no window: " << why << "\n";
        return 1;
    }
    engine::App app(&window);
    MainMenuScene::requestedSong() = "";
    ServiceScene::Register({});
    engine::SceneManager::LoadSceneNow("Service");
    float dt = 1.f / 60.f;
    auto frames = [&](double sec, auto until) {
        const auto start = std::chrono::steady_clock::now();
        while (!until() && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < sec) {
            app.Frame(dt);
            dt = window.PaceFrame(60);
        }
        return until();
    };
    auto menuUp = [&] {
        const auto* t = engine::SceneManager::FindObjectOfType<TransitionManager>();
        return engine::SceneManager::ActiveSceneName() == "MainMenu" && (!t || !t->isTransitioning()) && Card(song);
    };
    if (!frames(60, menuUp)) {
        std::cerr << "strumline-ring-check: the menu with a card for " << song << " did not come up\n";
        return 1;
    }
    frames(1, [] { return false; });
    auto tapPreview = [&] {
        engine::GameObject* button = Named(Card(song)->gameObject(), "ButtonReview");
        engine::Vector3 c[4];
        button->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        const engine::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        engine::Input::QueuePointerDown(0, at);
        app.Frame(dt);
        dt = window.PaceFrame(60);
        engine::Input::QueuePointerUp(0, at);
    };
    // The menu may resume a preview; the measured one starts from the clip's start.
    if (Card(song)->isOn()) {
        tapPreview();
        frames(0.5, [] { return false; });
    }
    RhythmCircle* rings = engine::SceneManager::FindObjectOfType<RhythmCircle>();
    if (!rings) {
        std::cerr << "strumline-ring-check: the menu has no rhythm rings\n";
        return 1;
    }
    std::vector<Pulse> pulses;
    rings->m_onPulse = [&pulses](const Korvalin::Data::NoteData& note) {
        const double now = engine::AudioSystem::Now();
        pulses.push_back({note.timeAppear, engine::AudioSystem::mixer().PlayedFrames(now)});
    };
    tapPreview();
    frames(seconds, [] { return false; });
    rings->m_onPulse = nullptr;
    std::shared_ptr<engine::AudioClip> clip;
    if (ReviewAudioMainMenu* preview = ReviewAudioMainMenu::instance().Get())
        if (engine::AudioSource* source = preview->AudioSource()) clip = source->clip();
    const int rate = engine::AudioSystem::sampleRate();
    const engine::AudioMode mode = engine::AudioSystem::mode();
    engine::AudioSystem::Shutdown();

    nlohmann::ordered_json report;
    report["song"] = song;
    report["audio"] = mode == engine::AudioMode::Device   ? (disk ? "disk driver" : "device")
                      : mode == engine::AudioMode::Silent ? "silent real-time clock"
                                                          : "headless";
    report["pulses"] = pulses.size();
    int code = 0;
    if (!disk || !clip || pulses.empty()) {
        report["error"] = !disk   ? "run it on SDL's disk driver (SDL_AUDIODRIVER=disk)"
                          : !clip ? "no preview clip"
                                  : "no pulse";
        code = 2;
    } else {
        std::ifstream in(diskFile, std::ios::binary);
        std::vector<float> out;
        in.seekg(0, std::ios::end);
        out.resize(static_cast<size_t>(in.tellg()) / sizeof(float));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * sizeof(float)));
        double peak = 0;
        const double start = FindClipStart(out, rate, *clip, std::min(seconds, 20.0),
                                           static_cast<int64_t>(out.size() / 2) - 8192, &peak);
        std::vector<double> againstChart, againstOnset, onsetMinusChart;
        for (const Pulse& p : pulses) {
            // The first pass only: the preview loops with the pattern.
            if (p.noteSec > clip->length() - 0.1) continue;
            const double heard = start + p.noteSec * rate;
            againstChart.push_back((p.playedFrames - heard) / rate * 1000.0);
            const auto [onset, riseDb] = FindOnset(out, rate, heard, 0.04 * rate);
            if (riseDb < 6) continue;
            onsetMinusChart.push_back((onset - heard) / rate * 1000.0);
            againstOnset.push_back((p.playedFrames - onset) / rate * 1000.0);
        }
        report["sampleRate"] = rate;
        report["outputSeconds"] = std::round(static_cast<double>(out.size() / 2) / rate * 1000) / 1000;
        report["clipStartDeviceFrame"] = start;
        report["correlationPeak"] = std::round(peak * 1e4) / 1e4;
        report["pulseMinusHeardNote"] = Stats(againstChart);
        report["pulseMinusHeardOnset"] = Stats(againstOnset);
        report["heardOnsetMinusChartNote"] = Stats(onsetMinusChart);
    }
    std::cout << report.dump() << std::endl;
    engine::SceneManager::Shutdown();
    engine::FontEngine::Shutdown();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "strumline-ring-check: " << e.what() << "\n";
        return 1;
    }
}
