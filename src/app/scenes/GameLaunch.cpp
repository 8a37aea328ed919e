#include "app/scenes/GameLaunch.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

#include "app/CommandLine.h"
#include "app/ScriptRun.h"
#include "app/LevelRun.h"
#include "app/Screenshot.h"
#include "content/SongsFactory.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/storage/AppPaths.h"
#include "gameplay/GameManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"

namespace GameLaunch {

int ListSongs(std::ostream& out, std::ostream& err) {
    SongsFactory* songs = SongsFactory::EnsureLoaded();
    if (!songs) {
        err << "strumline: the song catalog (catalog/songs.json) cannot be read\n";
        return 1;
    }
    for (const auto& song : songs->Songs()) out << song->SongName() << "\n";
    return 0;
}

bool PrepareSong(const std::string& name, std::string* error) {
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
    if (!audio) {
        auto bytes = engine::AppPaths::ReadAsset("songs/" + song->FileSongName());
        std::string why;
        if (bytes && !song->CheckAudio(*bytes, &why)) return fail(why);
        if (bytes) audio = engine::AudioClip::Decode(*bytes, song->FileSongName(), &why);
        if (!audio)
            return fail("the audio of \"" + name + "\" (songs/" + song->FileSongName() + ") cannot be read" +
                        (why.empty() ? std::string() : ": " + why));
        song->SetAudio(audio);
    }
    auto content = engine::AppPaths::ReadAsset("songs/" + song->SongBinaryName());
    if (!content) return fail("the content of \"" + name + "\" (songs/" + song->SongBinaryName() + ") cannot be read");
    // A damaged content file still decrypts and parses often enough, as another chart.
    if (std::string why; !song->CheckContent(*content, &why)) return fail(why);
    SongInfoPtr entry = UserDataHelper::UserData().GetSongInfo(song->ID());
    if (!entry) entry = std::make_shared<SongInfo>(song->ID(), song->SongName(), 0, 0, SongState::Unlock, false);
    GameDataManager::SongInfoCurrent() = entry;
    GameDataManager::Audio() = audio;
    GameDataManager::FileBinalys() = std::move(*content);
    return true;
}

void InstallInteractivePopups() {
    GameManager::s_openResultPopup() = [](GameManager& gm) {
        gm.UpdateData();
        engine::Log::Info("level result: " + LevelRun::ResultJson(gm, "complete", 0));
        gm.RestartGame();
    };
    GameManager::s_openRevivePopup() = [](GameManager& gm) {
        gm.isLose = true;
        gm.UpdateData();
        engine::Log::Info("level result: " + LevelRun::ResultJson(gm, "gameover", 0));
        gm.RestartGame();
    };
}

namespace {

// The level's first frames as a PNG (a moment with obstacles on the lanes by default).
constexpr int64_t kScreenshotFrames = 240;
// A headless run without the built-in player or --frames: the song and some seconds.
constexpr float kHeadlessTailSec = 10.f;

LevelRun::Options RunOptions(const CommandLineOptions& o) {
    LevelRun::Options lo;
    lo.autoplay = o.autoplay;
    lo.mode = o.autoplayMode;
    lo.seed = o.seed;
    return lo;
}

int Headless(const CommandLineOptions& o, std::ostream& out, std::ostream& err) {
    engine::HeadlessPlatform platform;
    engine::App app(&platform);
    LevelRun run(app, RunOptions(o));
    std::string why;
    if (!run.Load(&why)) {
        err << "strumline: " << why << "\n";
        return 1;
    }
    if (!o.autoplay) {
        const float songSec = GameDataManager::Audio() ? GameDataManager::Audio()->length() : 0.f;
        run.Run(o.frames >= 0 ? o.frames : static_cast<int64_t>((songSec + kHeadlessTailSec) / o.frameSec()),
                o.frameSec());
        return 0;
    }
    const int64_t limit = o.frames >= 0 ? o.frames : LevelRun::FrameLimit(o.frameSec());
    run.Run(limit, o.frameSec());
    if (run.result().empty()) {
        err << "strumline: the level did not end within " << limit << " frames\n";
        return 2;
    }
    out << run.report() << std::endl;
    return 0;
}

int Window(const CommandLineOptions& o, std::ostream& err) {
    engine::SdlPlatform platform;
    std::string why;
    if (!platform.Init({}, &why)) {
        err << "strumline: no window: " << why << "\n";
        return 1;
    }
    engine::AudioSystem::UseHeadless(false);
    engine::App app(&platform);
    LevelRun run(app, RunOptions(o));
    if (!run.Load(&why)) {
        err << "strumline: " << why << "\n";
        return 1;
    }
    run.Run(o.frames >= 0 ? o.frames : INT64_MAX, o.frameSec(), [&platform] { return platform.PaceFrame(); });
    return 0;
}

// The level driven by an input script: headless on the fixed frame time (drawn off screen
// when the script takes shots), or in a window in real time.
int Scripted(const CommandLineOptions& o, const InputScript& script, std::ostream& err) {
    ScriptRun sr;
    sr.frameSec = o.frameSec();
    sr.maxFrames = o.frames;
    LevelRun::Options lo = RunOptions(o);
    std::string why;
    if (o.headless && !script.HasShots()) {
        engine::HeadlessPlatform platform;
        engine::App app(&platform);
        LevelRun run(app, lo);
        if (!run.Load(&why)) {
            err << "strumline: " << why << "\n";
            return 1;
        }
        return PlayInputScript(script, app, platform, sr, err);
    }
    engine::SdlPlatform platform;
    if (!platform.Init(o.headless ? engine::SdlPlatform::Options::Offscreen() : engine::SdlPlatform::Options{}, &why)) {
        err << "strumline: " << (o.headless ? "cannot open a renderer for the script's shots: " : "no window: ") << why
            << "\n";
        return 1;
    }
    engine::AudioSystem::UseHeadless(o.headless);
    engine::App app(&platform);
    LevelRun run(app, lo);
    if (!run.Load(&why)) {
        err << "strumline: " << why << "\n";
        return 1;
    }
    sr.saveShot = [&platform](const std::string& path, std::string* error) {
        return platform.SaveScreenshot(path, error);
    };
    if (!o.headless) {
        sr.pace = [&platform] { return platform.PaceFrame(); };
        sr.endAfterLast = false;
    }
    return PlayInputScript(script, app, platform, sr, err);
}

}  // namespace

int Run(const CommandLineOptions& o, std::ostream& out, std::ostream& err) {
    if (o.headless || !o.screenshot.empty()) engine::AudioSystem::UseHeadless(true);
    std::string why;
    std::optional<InputScript> script;
    if (!o.script.empty()) {
        script = InputScript::Load(o.script, &why);
        if (!script) {
            err << "strumline: " << why << "\n";
            return kUsageExitCode;
        }
    }
    if (!PrepareSong(o.song.empty() ? kDefaultSong : o.song, &why)) {
        err << "strumline: " << why << "\n";
        return 1;
    }
    if (!o.screenshot.empty()) {
        std::unique_ptr<LevelRun> run;
        Screenshot::Options so;
        so.path = o.screenshot;
        so.frames = o.frames < 0 ? kScreenshotFrames : std::max<int64_t>(o.frames, 1);
        so.frameSec = o.frameSec();
        return Screenshot::Write(
            so,
            [&](engine::App& app, std::string* error) {
                run = std::make_unique<LevelRun>(app, RunOptions(o));
                return run->Load(error);
            },
            err);
    }
    if (script) return Scripted(o, *script, err);
    return o.headless ? Headless(o, out, err) : Window(o, err);
}

}  // namespace GameLaunch
