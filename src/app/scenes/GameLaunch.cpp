/*
 * Turns parsed command-line options into one run of the game and returns its exit code: in a
 * window, headless, driven by a script, as a screenshot, or as an ad over the menu. A level is
 * reached by one of two routes: PrepareSong puts the song straight into GameDataManager, or the
 * song goes into MainMenuScene::requestedSong and the scenes are stepped from "Service" until
 * "Game" is active. LevelRun then takes over the level. The routes share process-wide state (the
 * audio mode, the scene-loaded handler, the current song), so Run sets it up before a platform or
 * an App exists.
 */
#include "app/scenes/GameLaunch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include <optional>
#include <ostream>

#include "app/CommandLine.h"
#include "app/StartupTiming.h"
#include "app/ScriptRun.h"
#include "app/LevelRun.h"
#include "app/PlayAd.h"
#include "app/Screenshot.h"
#include "app/scenes/MainMenuScene.h"
#include "app/scenes/ServiceScene.h"
#include "content/Manager.h"
#include "content/SongsFactory.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/storage/AppPaths.h"
#include "gameplay/GameManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "ui/LoadingPopup.h"

namespace GameLaunch {

// Names go to `out` and the failure to `err`, so the list can be piped on its own.
int ListSongs(std::ostream& out, std::ostream& err) {
    SongsFactory* songs = SongsFactory::EnsureLoaded();
    if (!songs) {
        err << "strumline: the song catalog (catalog/songs.json) cannot be read\n";
        return 1;
    }
    for (const auto& song : songs->Songs()) out << song->SongName() << "\n";
    return 0;
}

// Checks the song's audio and content and makes it the current song without going through the
// scenes. Returns false with a reason in `error`, which may be null.
bool PrepareSong(const std::string& name, std::string* error) {
    // Gives false back so that each failed check below is a single return statement.
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    SongsFactory* songs = SongsFactory::EnsureLoaded();
    if (!songs) return fail("the song catalog (catalog/songs.json) cannot be read");
    SongConfig* song = songs->GetSongByName(name);
    if (!song) return fail("no song named \"" + ConsoleText(name) + "\" in the catalog (see --list-songs)");
    // Until downloads exist every song's audio ships in the assets' songs folder.
    auto audio = song->Audio();
    // A song that already holds its audio skips the read, the check and the decode.
    if (!audio) {
        auto bytes = engine::AppPaths::ReadAsset("songs/" + song->FileSongName());
        // Stays empty when the file could not be read at all, so the message below ends without a
        // reason; a failed decode can add its own after a colon.
        std::string why;
        if (bytes && !song->CheckAudio(*bytes, &why)) return fail(why);
        if (bytes) audio = engine::AudioClip::Decode(*bytes, song->FileSongName(), &why);
        if (!audio)
            return fail("the audio of \"" + name + "\" (songs/" + song->FileSongName() + ") cannot be read" +
                        (why.empty() ? std::string() : ": " + why));
        // Kept on the song, so a later call for the same one finds it decoded.
        song->SetAudio(audio);
    }
    // Unlike the audio, the content is read and checked anew on each call.
    auto content = engine::AppPaths::ReadAsset("songs/" + song->SongBinaryName());
    if (!content) return fail("the content of \"" + name + "\" (songs/" + song->SongBinaryName() + ") cannot be read");
    // A damaged content file still decrypts and parses often enough, as another chart.
    if (std::string why; !song->CheckContent(*content, &why)) return fail(why);
    // A song without an entry in the user data gets a temporary unlocked one, which is not added
    // to the user data here.
    SongInfoPtr entry = UserDataHelper::UserData().GetSongInfo(song->ID());
    if (!entry) entry = std::make_shared<SongInfo>(song->ID(), song->SongName(), 0, 0, SongState::Unlock, false);
    // The three values belong together and are written after the last check, so a failed call
    // leaves the previous song's set whole.
    GameDataManager::SongInfoCurrent() = entry;
    GameDataManager::Audio() = audio;
    GameDataManager::FileBinalys() = std::move(*content);
    return true;
}

namespace {

// The level's first frames as a PNG (a moment with obstacles on the lanes by default).
constexpr int64_t kScreenshotFrames = 240;
// An ad's shot: a second and a half into it.
constexpr int64_t kAdScreenshotFrames = 90;
// Frames stepped over the menu before the ad is shown; they pass before the frame statistics
// start.
constexpr int kAdSettleFrames = 60;
// A headless run without the built-in player or --frames: the song and some seconds.
constexpr float kHeadlessTailSec = 10.f;
// The start-up flow (service scene, loading screen, menu, loading screen) takes a few
// seconds of frames; this bound only stops a broken flow from spinning for ever.
constexpr float kFlowLimitSec = 120.f;

// The options common to all level runs. Callers adjust the copy: ScriptedFromMenu clears quitAtEnd
// and Scripted clears useOpenScene.
LevelRun::Options RunOptions(const CommandLineOptions& o) {
    LevelRun::Options lo;
    lo.autoplay = o.autoplay;
    lo.mode = o.autoplayMode;
    lo.offers = o.autoplayOffers;
    lo.seed = o.seed;
    // Fits the routes where the scene flow has already opened "Game" by the time LevelRun loads.
    lo.useOpenScene = true;
    return lo;
}

// The song a run plays: the named one, or the tutorial song for the built-in player.
std::string SongOf(const CommandLineOptions& o) { return o.song.empty() && o.autoplay ? kDefaultSong : o.song; }

// Frames until the flow settles on a scene a player acts in (the menu, or the level).
int64_t RunUntilInteractive(engine::App& app, float frameSec) {
    // The limit is game time turned into frames: at 0.02 s a frame, 120 s gives about 6000.
    // `frameSec` must be above zero.
    const auto limit = static_cast<int64_t>(kFlowLimitSec / frameSec);
    int64_t n = 0;
    for (; n < limit && !app.quitRequested(); ++n) {
        // Tested before stepping, so a flow already in one of these scenes returns 0 frames.
        const std::string& scene = engine::SceneManager::ActiveSceneName();
        if (scene == "MainMenu" || scene == "Game") break;
        app.Frame(frameSec);
        // Frames here do not wait for a display, so a running request needs some real time to make
        // progress.
        if (engine::Network::RunningCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return n;
}

// Returns 0 on success, 1 when the level cannot be reached or loaded, and 2 when the built-in
// player's level did not end within its limit.
int Headless(const CommandLineOptions& o, std::ostream& out, std::ostream& err) {
    engine::HeadlessPlatform platform;
    engine::App app(&platform);
    // Run has registered this scene beforehand.
    engine::SceneManager::LoadSceneNow("Service");
    if (SongOf(o).empty()) {
        // A negative count means that --frames was not given; 0 is a real count and steps nothing.
        if (o.frames >= 0) {
            app.RunFrames(o.frames, o.frameSec());
        } else {
            const int64_t n = RunUntilInteractive(app, o.frameSec());
            engine::Log::Info("headless: " + engine::SceneManager::ActiveSceneName() + " after " + std::to_string(n) +
                              " frames");
        }
        return 0;
    }
    // Run has already stored the song as the menu's request, so stepping frames is enough to get
    // to the level. An empty string means success.
    if (std::string why = RunUntilGame(app, o.frameSec()); !why.empty()) {
        err << "strumline: " << why << "\n";
        return 1;
    }
    // Declared after `app`, which it is built on, so it is destroyed first.
    LevelRun run(app, RunOptions(o));
    std::string why;
    if (!run.Load(&why)) {
        err << "strumline: " << why << "\n";
        return 1;
    }
    if (!o.autoplay) {
        // Nobody plays here, so the song's length sets the run: 180 s of audio plus the 10 s tail
        // at 0.02 s a frame is about 9500 frames. Without audio the tail alone remains.
        const float songSec = GameDataManager::Audio() ? GameDataManager::Audio()->length() : 0.f;
        run.Run(o.frames >= 0 ? o.frames : static_cast<int64_t>((songSec + kHeadlessTailSec) / o.frameSec()),
                o.frameSec());
        return 0;
    }
    // With the built-in player the level is expected to end by itself; this number is just the
    // upper bound.
    const int64_t limit = o.frames >= 0 ? o.frames : LevelRun::FrameLimit(o.frameSec());
    run.Run(limit, o.frameSec());
    // An empty result means the level never finished. Code 2 keeps that apart from the load
    // failures, which return 1.
    if (run.result().empty()) {
        err << "strumline: the level did not end within " << limit << " frames\n";
        return 2;
    }
    out << run.report() << std::endl;
    return 0;
}

// Sets the size alone; the other window options keep their defaults.
engine::SdlPlatform::Options WindowOptions(const CommandLineOptions& o) {
    engine::SdlPlatform::Options w;
    w.width = o.windowWidth;
    w.height = o.windowHeight;
    return w;
}

int Window(const CommandLineOptions& o, std::ostream& err) {
    engine::SdlPlatform platform;
    std::string why;
    if (!platform.Init(WindowOptions(o), &why)) {
        err << "strumline: no window: " << why << "\n";
        return 1;
    }
    // Undoes a headless audio mode once the window is known to open, and before the App is built.
    engine::AudioSystem::UseHeadless(false);
    engine::App app(&platform);
    engine::SceneManager::LoadSceneNow("Service");
    // The first frame has no measured predecessor, so it uses the fixed frame time; later ones use
    // what PaceFrame returns.
    float dt = o.frameSec();
    // With a negative frame count the window runs until the player quits.
    for (int64_t n = 0; !app.quitRequested() && (o.frames < 0 || n < o.frames); ++n) {
        app.Frame(dt);
        // Measured after Frame returns, so the time includes building and presenting the first
        // picture.
        if (n == 0) {
            char line[96];
            std::snprintf(line, sizeof line, "start-up: first frame presented %.1f ms after main began",
                          StartupTiming::Get().MsSinceMain());
            engine::Log::Info(line);
            if (o.frameStats) std::cout << line << std::endl;
        }
        dt = platform.PaceFrame();
    }
    return 0;
}

// Frames stepped flat out would run the loading screen's time limit out before a download,
// a file read or a decode has got anywhere: while the screen waits for one, frames keep a
// player's pace. `last` is when the previous frame ended.
void KeepPlayersPace(std::chrono::steady_clock::time_point& last, float frameSec) {
    // Null when no loading screen exists; the pace then depends on running requests alone.
    const LoadingPopup* popup = engine::SceneManager::FindObjectOfType<LoadingPopup>();
    if (popup && popup->isWaiting()) {
        // Waits out the rest of the frame: with 16 ms frames and 6 ms already spent since `last`,
        // it sleeps 10 ms. A frame that took longer does not sleep at all.
        std::this_thread::sleep_until(last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(frameSec)));
    } else if (engine::Network::RunningCount() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Taken from the clock rather than advanced by one frame, so a slow frame is not made up for
    // by rushing the next ones.
    last = std::chrono::steady_clock::now();
}

// A script that starts at the menu: the game's own flow from its first scene; every level
// the script reaches is played by the built-in player when asked, and its JSON line goes
// to `out` when the script ends.
int ScriptedFromMenu(const CommandLineOptions& o, const InputScript& script, engine::App& app,
                     engine::Platform& platform, ScriptRun& sr, std::ostream& out, std::ostream& err) {
    LevelRun::Options lo = RunOptions(o);
    // The end of one level must not quit the app, because the script may go on to another.
    lo.quitAtEnd = false;
    // Holds the run of the level now open; each load of "Game" replaces it.
    std::optional<LevelRun> level;
    std::vector<std::string> reports;
    // The report lives inside the run, so this has to be called before the run is destroyed. A
    // level with an empty report adds nothing.
    auto keepReport = [&] {
        if (level && !level->report().empty()) reports.push_back(level->report());
    };
    // A copy, since the next statement overwrites the handler; the new one calls it first, so
    // scene logging continues.
    const auto logScene = engine::SceneManager::sceneLoaded();
    engine::SceneManager::sceneLoaded() = [&](const std::string& name) {
        if (logScene) logScene(name);
        if (name != "Game") return;
        // The order matters: save the old level's report, destroy its run, then build a run on the
        // new scene.
        keepReport();
        level.reset();
        level.emplace(app, lo);
        if (std::string why; !level->Load(&why)) engine::Log::Error("script: " + why);
    };
    // Stays 1 if the first scene cannot be built; otherwise the script's own code replaces it.
    int code = 1;
    if (!engine::SceneManager::LoadSceneNow("Service")) {
        err << "strumline: the Service scene cannot be built\n";
    } else {
        code = PlayInputScript(script, app, platform, sr, err);
    }
    // The handler refers to locals of this function, so it must be taken out before they go.
    engine::SceneManager::sceneLoaded() = logScene;
    // The last level has no later scene load to save its report.
    keepReport();
    if (o.autoplay)
        for (const auto& report : reports) out << report << std::endl;
    return code;
}

// The level driven by an input script: headless on the fixed frame time (drawn off screen
// when the script takes shots), or in a window in real time. A script may start at the menu
// instead and reach the level as a player does.
int Scripted(const CommandLineOptions& o, const InputScript& script, std::ostream& out, std::ostream& err) {
    ScriptRun sr;
    sr.frameSec = o.frameSec();
    sr.maxFrames = o.frames;
    LevelRun::Options lo = RunOptions(o);
    // On the direct route no scene has been opened yet. The menu route does not use these options,
    // as ScriptedFromMenu makes its own.
    lo.useOpenScene = false;
    std::string why;
    auto last = std::chrono::steady_clock::now();
    // The menu route passes through the loading screen, which needs real time. The step handed to
    // the game is still the fixed frame time, however long the wait was.
    if (o.headless && script.startAtMenu) {
        sr.pace = [&last, frameSec = o.frameSec()] {
            KeepPlayersPace(last, frameSec);
            return frameSec;
        };
    }
    // Without shots nothing has to be drawn, so no renderer is opened.
    if (o.headless && !script.HasShots()) {
        engine::HeadlessPlatform platform;
        engine::App app(&platform);
        if (script.startAtMenu) return ScriptedFromMenu(o, script, app, platform, sr, out, err);
        LevelRun run(app, lo);
        if (!run.Load(&why)) {
            err << "strumline: " << why << "\n";
            return 1;
        }
        return PlayInputScript(script, app, platform, sr, err);
    }
    engine::SdlPlatform platform;
    // A headless script with shots gets an off-screen renderer instead of a window.
    if (!platform.Init(
            o.headless ? engine::SdlPlatform::Options::Offscreen(o.windowWidth, o.windowHeight) : WindowOptions(o),
            &why)) {
        err << "strumline: " << (o.headless ? "cannot open a renderer for the script's shots: " : "no window: ") << why
            << "\n";
        return 1;
    }
    // Off-screen runs stay on headless audio; a visible window switches to real output.
    engine::AudioSystem::UseHeadless(o.headless);
    engine::App app(&platform);
    sr.saveShot = [&platform](const std::string& path, std::string* error) {
        return platform.SaveScreenshot(path, error);
    };
    if (!o.headless) {
        // In a window the step is the real time between frames, not the fixed one.
        sr.pace = [&platform] { return platform.PaceFrame(); };
        sr.endAfterLast = false;
    } else {
        sr.drawShotsOnly = true;
    }
    // Comes before the LevelRun below, because on the menu route a run is built when the script
    // reaches a level.
    if (script.startAtMenu) return ScriptedFromMenu(o, script, app, platform, sr, out, err);
    LevelRun run(app, lo);
    if (!run.Load(&why)) {
        err << "strumline: " << why << "\n";
        return 1;
    }
    return PlayInputScript(script, app, platform, sr, err);
}

// --play-ad: the ad over the menu until it closes, its events as one JSON line.
struct AdWatch {
    // Event names in the order they arrived, printed as they are.
    std::vector<std::string> events;
    bool closed = false;
    // Zero stands for no error, both in the report and in the exit code.
    int errorCode = 0;
    std::string why;
    // Negative until the first frame arrives; the report then shows null.
    double firstFrameMs = -1;
};

// Each callback holds its own share of the watch, so the record lives as long as the callbacks do.
// The first-frame clock starts at this call, just before the ad is shown.
AdPresenterEvents WatchEvents(const std::shared_ptr<AdWatch>& watch) {
    const auto shownAt = std::chrono::steady_clock::now();
    AdPresenterEvents e;
    e.onFirstFrame = [watch, shownAt] {
        watch->events.emplace_back("firstFrame");
        watch->firstFrameMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - shownAt).count();
    };
    // The number becomes part of the name: 2 is recorded as "quartile2".
    e.onQuartile = [watch](int q) { watch->events.push_back("quartile" + std::to_string(q)); };
    e.onComplete = [watch] { watch->events.emplace_back("complete"); };
    e.onSkip = [watch] { watch->events.emplace_back("skip"); };
    e.onClick = [watch] { watch->events.emplace_back("click"); };
    e.onError = [watch](int code, const std::string& why) {
        watch->events.emplace_back("error");
        watch->errorCode = code;
        watch->why = why;
    };
    // Setting `closed` is what ends the loop in PlayAdRun.
    e.onClose = [watch] {
        watch->events.emplace_back("close");
        watch->closed = true;
    };
    return e;
}

void ReportAd(const AdWatch& w, std::ostream& out) {
    nlohmann::json j;
    j["events"] = w.events;
    // Rounded to a tenth of a millisecond: 123.456 becomes 1235 tenths and prints as 123.5.
    j["firstFrameMs"] = w.firstFrameMs < 0 ? nlohmann::json() : nlohmann::json(std::lround(w.firstFrameMs * 10) / 10.0);
    if (w.errorCode) {
        j["error"] = w.errorCode;
        j["why"] = w.why;
    }
    out << j.dump() << std::endl;
}

// Returns 0 when the ad closed without an error, 1 for an error or a failed start, and 2 when it
// did not close. With --screenshot the code is that of the picture instead.
int PlayAdRun(const CommandLineOptions& o, std::ostream& out, std::ostream& err) {
    std::string why;
    // Resolved first, so a bad ad argument fails before a window opens.
    const auto creative = PlayAd::CreativeFor(o.playAd, &why);
    if (!creative) {
        err << "strumline: " << ConsoleText(why) << "\n";
        return 1;
    }
    auto watch = std::make_shared<AdWatch>();
    // Shared by the screenshot and the live run: steps the flow from the service scene, lets it
    // settle, then shows the ad. On false, `error` holds the reason.
    const auto show = [&](engine::App& app, std::string* error) {
        if (!engine::SceneManager::LoadSceneNow("Service")) {
            *error = "the Service scene cannot be built";
            return false;
        }
        RunUntilInteractive(app, o.frameSec());
        // The menu's first frames build and rasterise it: let it settle beneath the ad.
        for (int i = 0; i < kAdSettleFrames && !app.quitRequested(); ++i) app.Frame(o.frameSec());
        // Only the ad's own frames count.
        if (o.frameStats) engine::FrameStats::Start(o.frameSec());
        if (!AdPresenter::Show(*creative, WatchEvents(watch))) {
            *error = "an ad is already showing";
            return false;
        }
        return true;
    };
    if (!o.screenshot.empty()) {
        Screenshot::Options so;
        so.path = o.screenshot;
        // At least one frame is taken, so --frames 0 still gives a picture.
        so.frames = o.frames < 0 ? kAdScreenshotFrames : std::max<int64_t>(o.frames, 1);
        so.frameSec = o.frameSec();
        const int code = Screenshot::Write(so, show, err);
        // Printed whether or not the picture was written; the ad need not have closed by then.
        ReportAd(*watch, out);
        return code;
    }
    // Declared before `app` so that whichever platform is made outlives it.
    std::unique_ptr<engine::SdlPlatform> window;
    std::unique_ptr<engine::HeadlessPlatform> headless;
    engine::Platform* platform = nullptr;
    if (!o.headless) {
        window = std::make_unique<engine::SdlPlatform>();
        if (!window->Init({}, &why)) {
            err << "strumline: no window: " << why << "\n";
            return 1;
        }
        engine::AudioSystem::UseHeadless(false);
        platform = window.get();
    } else {
        headless = std::make_unique<engine::HeadlessPlatform>();
        platform = headless.get();
    }
    engine::App app(platform);
    if (!show(app, &why)) {
        err << "strumline: " << why << "\n";
        return 1;
    }
    // Headless frames outrun the decoder: the bound is real time, not frames.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(kFlowLimitSec);
    float dt = o.frameSec();
    // Ends at the first of four things: the real-time deadline, the ad closing, a quit, or the
    // --frames count.
    for (int64_t n = 0; std::chrono::steady_clock::now() < deadline && !watch->closed && !app.quitRequested() &&
                        (o.frames < 0 || n < o.frames);
         ++n) {
        app.Frame(dt);
        // Headless frames run flat out: the ad's clock waits for pictures the decoder has not made yet.
        if (window) dt = window->PaceFrame();
    }
    ReportAd(*watch, out);
    if (!watch->closed) {
        err << "strumline: the ad did not close\n";
        return 2;
    }
    return watch->errorCode ? 1 : 0;
}

}  // namespace

// Steps the flow until "Game" is the active scene. Returns an empty string on success, otherwise
// the reason for the console.
std::string RunUntilGame(engine::App& app, float frameSec) {
    std::string failed;
    // A failed load ends the loop at once, through `failed`, instead of using up the whole time
    // limit.
    LoadingPopup::onLoadingFail() = [&failed](const std::string& name) {
        failed = "the song ";
        failed += ConsoleText(name);
        failed += " cannot be loaded: its download failed or its file is damaged";
    };
    const auto limit = static_cast<int64_t>(kFlowLimitSec / frameSec);
    auto last = std::chrono::steady_clock::now();
    for (int64_t n = 0; n < limit && failed.empty() && !app.quitRequested(); ++n) {
        if (engine::SceneManager::ActiveSceneName() == "Game") break;
        app.Frame(frameSec);
        KeepPlayersPace(last, frameSec);
    }
    // The handler writes to a local of this function, so it must not stay installed after the
    // return.
    LoadingPopup::onLoadingFail() = nullptr;
    // The specific reason goes before the general one below.
    if (!failed.empty()) return failed;
    if (engine::SceneManager::ActiveSceneName() != "Game")
        return "the game did not reach the level within " + std::to_string(static_cast<int>(kFlowLimitSec)) + " s";
    return {};
}

// Picks the run in a fixed order: a script that opens on a song, then an ad, a script from the
// menu, a screenshot, and last the plain headless or windowed game.
int Run(const CommandLineOptions& o, std::ostream& out, std::ostream& err) {
    // Set before any song is decoded. The runs that open a visible window switch it back
    // themselves.
    if (o.headless || !o.screenshot.empty()) engine::AudioSystem::UseHeadless(true);
    std::string why;
    std::optional<InputScript> script;
    if (!o.script.empty()) {
        script = InputScript::Load(o.script, &why);
        if (!script) {
            err << "strumline: " << why << "\n";
            return kUsageExitCode;
        }
        // The two would name the song twice, so the combination is refused as a usage error.
        if (script->startAtMenu && !o.song.empty()) {
            err << "strumline: --song and a script that starts at the menu: the script picks the song\n";
            return kUsageExitCode;
        }
        // A script drives the level itself: it opens on the song directly.
        if (!script->startAtMenu) {
            // Falls back to the default song even without the built-in player, unlike SongOf,
            // since this route needs some song to open.
            if (!PrepareSong(o.song.empty() ? kDefaultSong : o.song, &why)) {
                err << "strumline: " << why << "\n";
                return 1;
            }
            return Scripted(o, *script, out, err);
        }
    }
    // A script still here starts at the menu and picks its own song, so nothing is requested, even
    // with --autoplay, where SongOf would give the default.
    const std::string song = script ? std::string() : SongOf(o);
    if (!song.empty()) {
        SongsFactory* songs = SongsFactory::EnsureLoaded();
        if (!songs) {
            err << "strumline: the song catalog (catalog/songs.json) cannot be read\n";
            return 1;
        }
        // Checked now so that a mistyped name is reported at once, not after the start-up flow has
        // run.
        if (!songs->GetSongByName(song)) {
            err << "strumline: no song named \"" << ConsoleText(song) << "\" in the catalog (see --list-songs)\n";
            return 1;
        }
    }
    // Frames stepped faster than a display must not shorten the download stall limit.
    Manager::countStallAgainstWallTime() = o.headless || !o.screenshot.empty();
    // Must be set before the scenes run: RunUntilGame sends no input and counts on this request to
    // get past the menu.
    MainMenuScene::requestedSong() = song;
    // ScriptedFromMenu wraps this handler for the length of a script and then puts it back.
    engine::SceneManager::sceneLoaded() = [](const std::string& name) {
        engine::Log::Info("scene " + name + " at frame " + std::to_string(engine::Time::frameCount()));
    };
    // Has to come before the runs below, as each of them begins by loading "Service".
    ServiceScene::Register({o.settingsFile, o.contentUrl});
    // Handles --screenshot itself, so it is tested before the general screenshot branch.
    if (!o.playAd.empty()) return PlayAdRun(o, out, err);
    if (script) return Scripted(o, *script, out, err);
    if (!o.screenshot.empty()) {
        // Kept outside the callback because the level must live on while Screenshot::Write steps
        // its frames after the callback has returned.
        std::unique_ptr<LevelRun> run;
        Screenshot::Options so;
        so.path = o.screenshot;
        so.frames = o.frames < 0 ? kScreenshotFrames : std::max<int64_t>(o.frames, 1);
        so.frameSec = o.frameSec();
        so.widthPx = o.windowWidth;
        so.heightPx = o.windowHeight;
        // With a song: that many frames of its level; without: of the game from start-up.
        return Screenshot::Write(
            so,
            [&](engine::App& app, std::string* error) {
                if (!engine::SceneManager::LoadSceneNow("Service")) {
                    *error = "the Service scene cannot be built";
                    return false;
                }
                // Without a song there is no level to load, and the counted frames begin at the
                // service scene.
                if (song.empty()) return true;
                if (std::string why = RunUntilGame(app, o.frameSec()); !why.empty()) {
                    *error = why;
                    return false;
                }
                // Built in here because it needs the App, which the callback is handed.
                run = std::make_unique<LevelRun>(app, RunOptions(o));
                return run->Load(error);
            },
            err);
    }
    return o.headless ? Headless(o, out, err) : Window(o, err);
}

}  // namespace GameLaunch
