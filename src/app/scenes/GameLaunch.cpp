#include "app/scenes/GameLaunch.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/scenes/GameScene.h"
#include "content/SongsFactory.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/audio/AudioSystem.h"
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
    if (!song) return fail("no song named \"" + name + "\" in the catalog (see --list-songs)");
    // Until downloads exist every song's audio ships in the assets' songs folder.
    auto audio = song->Audio();
    if (!audio) {
        auto bytes = engine::AppPaths::ReadAsset("songs/" + song->FileSongName());
        std::string why;
        if (bytes) audio = engine::AudioClip::Decode(*bytes, song->FileSongName(), &why);
        if (!audio)
            return fail("the audio of \"" + name + "\" (songs/" + song->FileSongName() + ") cannot be read" +
                        (why.empty() ? std::string() : ": " + why));
        song->SetAudio(audio);
    }
    auto content = engine::AppPaths::ReadAsset("songs/" + song->SongBinaryName());
    if (!content) return fail("the content of \"" + name + "\" (songs/" + song->SongBinaryName() + ") cannot be read");
    SongInfoPtr entry = UserDataHelper::UserData().GetSongInfo(song->ID());
    if (!entry) entry = std::make_shared<SongInfo>(song->ID(), song->SongName(), 0, 0, SongState::Unlock, false);
    GameDataManager::SongInfoCurrent = entry;
    GameDataManager::Audio = audio;
    GameDataManager::FileBinalys = std::move(*content);
    return true;
}

std::string ResultJson(const GameManager& gm, const std::string& result, int64_t frames) {
    nlohmann::ordered_json j;
    j["song"] = GameDataManager::SongInfoCurrent ? GameDataManager::SongInfoCurrent->name : std::string();
    j["notes"] = gm.m_maxNode;
    j["skipped"] = gm.m_stats.skipped;
    j["bonus"] = gm.m_stats.bonus;
    j["score"] = gm.m_score;
    j["maxScorePerfect"] = gm.m_maxScorePerfect;
    j["stars"] = gm.m_star;
    j["perfect"] = gm.m_stats.perfect;
    j["great"] = gm.m_stats.great;
    j["cool"] = gm.m_stats.cool;
    j["missed"] = gm.m_stats.missed;
    j["livesLeft"] = gm._lifePlayer;
    j["result"] = result;
    j["frames"] = frames;
    j["levelSeconds"] = std::round(gm.m_countTimeMusic * 1000.0) / 1000.0;
    return j.dump();
}

int RunAutoplay(engine::App& app, const AutoplayOptions& options, std::ostream& out, std::ostream& err) {
    if (!engine::SceneManager::HasScene("Game")) GameScene::Register();
    GameManager::SetSeed(options.seed);
    std::string report;
    int64_t startFrame = engine::Time::frameCount();
    GameManager::s_openResultPopup = [&](GameManager& gm) {
        gm.UpdateData();
        report = ResultJson(gm, "complete", engine::Time::frameCount() - startFrame);
        app.Quit();
    };
    // The revive popup would start its countdown here; with no popup to revive from, the
    // countdown counts as run out.
    GameManager::s_openRevivePopup = [&](GameManager& gm) {
        gm.isLose = true;
        gm.UpdateData();
        report = ResultJson(gm, "gameover", engine::Time::frameCount() - startFrame);
        app.Quit();
    };
    if (!engine::SceneManager::LoadSceneNow("Game")) {
        err << "strumline: the Game scene cannot be built\n";
        return 1;
    }
    startFrame = engine::Time::frameCount();
    engine::GameObject* driver = engine::SceneManager::CreateGameObject("AutoPlayer");
    auto* player = driver->AddComponent<AutoPlayer>();
    player->mode = options.mode;
    player->SetSeed(options.seed);
    // A level ends at the latest a few seconds after its song; this bound only stops a
    // broken build from spinning for ever.
    const float songSec = GameDataManager::Audio ? GameDataManager::Audio->length() : 0.f;
    const auto limit = static_cast<int64_t>((songSec + 60.f) / options.frameSec);
    app.RunFrames(limit, options.frameSec);
    GameManager::s_openResultPopup = nullptr;
    GameManager::s_openRevivePopup = nullptr;
    if (report.empty()) {
        err << "strumline: the level did not end within " << limit << " frames\n";
        return 2;
    }
    out << report << std::endl;
    return 0;
}

void InstallInteractivePopups() {
    GameManager::s_openResultPopup = [](GameManager& gm) {
        gm.UpdateData();
        engine::Log::Info("level result: " + ResultJson(gm, "complete", 0));
        gm.RestartGame();
    };
    GameManager::s_openRevivePopup = [](GameManager& gm) {
        gm.isLose = true;
        gm.UpdateData();
        engine::Log::Info("level result: " + ResultJson(gm, "gameover", 0));
        gm.RestartGame();
    };
}

namespace {
// The fixed frame time of headless runs and screenshots: 1 / --fps (main sets the target).
float FrameSec() {
    const int fps = engine::Device::targetFrameRate();
    return 1.f / static_cast<float>(fps > 0 ? fps : 60);
}
}  // namespace

// The level after `frames` frames, drawn by the software renderer to a PNG.
int Screenshot(const std::string& path, int64_t frames, const AutoplayOptions* autoplay, std::ostream& err) {
    engine::SdlPlatform platform;
    const auto po = engine::SdlPlatform::Options::Offscreen();
    std::string why;
    if (!platform.Init(po, &why)) {
        err << "strumline: cannot open a renderer for the screenshot: " << why << "\n";
        return 1;
    }
    engine::AudioSystem::UseHeadless(true);
    InstallInteractivePopups();
    engine::SceneManager::LoadSceneNow("Game");
    if (autoplay)
        engine::SceneManager::CreateGameObject("AutoPlayer")->AddComponent<AutoPlayer>()->mode = autoplay->mode;
    engine::App app(&platform);
    app.RunFrames(frames, FrameSec());
    if (!platform.SaveScreenshot(path, &why)) {
        err << "strumline: cannot write " << path << ": " << why << "\n";
        return 1;
    }
    return 0;
}

std::optional<int> RunIfAsked(int argc, char** argv, std::ostream& out, std::ostream& err) {
    bool list = false, headless = false, autoplay = false;
    std::string song, mode = "perfect";
    std::optional<uint32_t> seed;
    std::string screenshot;
    int64_t frames = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (a != flag) return std::nullopt;
            if (i + 1 >= argc) return std::string();
            return std::string(argv[++i]);
        };
        if (a == "--list-songs") {
            list = true;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--autoplay") {
            autoplay = true;
        } else if (a.rfind("--autoplay=", 0) == 0) {
            autoplay = true;
            mode = a.substr(11);
        } else if (auto v = value("--song")) {
            song = *v;
        } else if (auto v = value("--seed")) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(v->c_str(), &end, 10);
            if (v->empty() || *end != '\0') {
                err << "strumline: --seed takes a whole number\n";
                return 64;
            }
            seed = static_cast<uint32_t>(n);
        } else if (auto v = value("--screenshot")) {
            screenshot = *v;
        } else if (auto v = value("--frames")) {
            frames = std::strtoll(v->c_str(), nullptr, 10);
        } else if (auto v = value("--assets-dir")) {
            engine::AppPaths::SetAssetsDir(*v);
        } else if (auto v = value("--data-dir")) {
            engine::AppPaths::SetDataDir(*v);
        }
    }
    if (list) return ListSongs(out, err);
    if (song.empty()) {
        if (autoplay) {
            err << "strumline: --autoplay needs --song NAME\n";
            return 64;
        }
        return std::nullopt;
    }
    AutoplayOptions options;
    if (mode == "miss")
        options.mode = AutoPlayer::Mode::Miss;
    else if (mode == "sloppy")
        options.mode = AutoPlayer::Mode::Sloppy;
    else if (mode != "perfect") {
        err << "strumline: --autoplay takes =miss or =sloppy, not =" << mode << "\n";
        return 64;
    }
    if (autoplay && !headless && screenshot.empty()) {
        err << "strumline: --autoplay runs with --headless\n";
        return 64;
    }
    std::string why;
    if (headless) {
        engine::Log::SetConsole(false);
        engine::AudioSystem::UseHeadless(true);
    }
    if (!PrepareSong(song, &why)) {
        err << "strumline: " << why << "\n";
        return 1;
    }
    if (seed) GameManager::SetSeed(*seed);
    options.seed = seed.value_or(1);
    options.frameSec = FrameSec();
    GameScene::Register();
    int code = 0;
    if (!screenshot.empty()) {
        code =
            Screenshot(screenshot, frames < 0 ? 240 : std::max<int64_t>(frames, 1), autoplay ? &options : nullptr, err);
    } else if (headless) {
        engine::HeadlessPlatform platform;
        engine::App app(&platform);
        if (autoplay) {
            code = RunAutoplay(app, options, out, err);
        } else {
            InstallInteractivePopups();
            engine::SceneManager::LoadSceneNow("Game");
            app.RunFrames(
                frames >= 0 ? frames : static_cast<int64_t>((GameDataManager::Audio->length() + 10.f) / FrameSec()),
                FrameSec());
        }
    } else {
        engine::SdlPlatform platform;
        if (!platform.Init({}, &why)) {
            err << "strumline: no window: " << why << "\n";
            return 1;
        }
        engine::AudioSystem::UseHeadless(false);
        InstallInteractivePopups();
        engine::SceneManager::LoadSceneNow("Game");
        engine::App app(&platform);
        float dt = FrameSec();
        for (int64_t n = 0; !app.quitRequested() && (frames < 0 || n < frames); ++n) {
            app.Frame(dt);
            dt = platform.PaceFrame();
        }
    }
    GameManager::s_openResultPopup = nullptr;
    GameManager::s_openRevivePopup = nullptr;
    engine::SceneManager::Shutdown();
    return code;
}

}  // namespace GameLaunch
