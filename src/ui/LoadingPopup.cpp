/*
 * Runs the loading screen's status animation and gathers a chosen song's audio and chart before
 * opening the game. Construct starts the two reads side by side; each sets its own flag, and Ready
 * needs both. For a local song a one-second progress tween opens the game when it ends, otherwise
 * Update does so once Ready holds. A delayed call started in Construct ends the wait through
 * GiveUp. Callbacks hold a Ref to the popup and check it, since it may be gone when they answer,
 * and m_pending counts the work still under way.
 */
#include "ui/LoadingPopup.h"

#include "common/GameObjectHelper.h"
#include "content/FileHelper.h"
#include "content/FileUtilities.h"
#include "content/Manager.h"
#include "content/SongConfig.h"
#include "content/SongsFactory.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/AppPaths.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "ui/TransitionManager.h"
#include "ui/popups/PopupHelper.h"

using Korvalin::Utils::FileUtilities;

std::string LoadingPopup::StatusLine(float factor) {
    // The cast drops the fraction, so 0.426 reads 42% and 100% appears once the factor reaches 1.
    return "Loading " + std::to_string(static_cast<int>(factor * 100)) + "%";
}

void LoadingPopup::SetStatus(float factor) {
    _factorDownload = factor;
    if (engine::Text* t = _loadingTmp.Get()) t->SetText(StatusLine(_factorDownload));
}

void LoadingPopup::OnLoadingScene() {
    // Set before the routine starts, since it reads both values: 2.4 seconds in steps of 0.2 makes
    // twelve texts.
    _totalTime = 2.4f;
    _timeDelay = 0.2f;
    StartCoroutine(StatusTexts());
    if (GameDataManager::SongInfoCurrent())
        if (engine::Text* t = _nameSongTmp.Get()) t->SetText(GameDataManager::SongInfoCurrent()->name);
}

engine::Routine LoadingPopup::StatusTexts() {
    size_t counter = 0;
    // Float steps of 0.2 from 2.4 leave a crumb above 0; it is not a thirteenth text.
    while (_totalTime > 1e-4f) {
        co_await engine::WaitForSeconds(_timeDelay);
        // Wraps to the first text after the last. With an empty list the counter is still out of
        // range here, which is why the next line tests again.
        if (counter >= _texts.size()) counter = 0;
        if (counter < _texts.size())
            if (engine::Text* t = _loadingTmp.Get()) t->SetText(_texts[counter]);
        _totalTime -= _timeDelay;
        ++counter;
    }
    if (!isLoadingScene) co_return;
    if (UserDataHelper::Tutorial().IsDone() || _openMenu) {
        TransitionManager::LoadMainMenuSnece();
        co_return;
    }
    // The tutorial's content is read beside this animation; a headless run can outpace it.
    const double deadline = engine::Time::unscaledTime() + 5;
    co_await engine::WaitUntil(
        [deadline] { return !GameDataManager::FileBinalys().empty() || engine::Time::unscaledTime() > deadline; });
    // Its song has been decoding on a worker all the while: this waits only when a run
    // outpaced that too.
    if (SongsFactory* songs = SongsFactory::Instance(); songs && !GameDataManager::Audio())
        if (const auto& info = GameDataManager::SongInfoCurrent())
            if (const SongConfig* song = songs->GetSong(info->Id)) GameDataManager::Audio() = song->Audio();
    TransitionManager::LoadScene("Game", false);
}

void LoadingPopup::Construct(SongConfig* config, const SongInfoPtr&) {
    if (!config) return;
    m_songName = config->SongName();
    _isDownloading = true;
    _isLoaded = false;
    if (config->IsDefault()) {
        _isHasLocalSong = true;
        // Decoded on a worker since the loading scene; waits only for what is left of it.
        GameDataManager::Audio() = config->Audio();
        // A built-in song without a clip leaves this false, and the time limit set at the end of
        // Construct then ends the wait.
        _isLoaded = static_cast<bool>(GameDataManager::Audio());
    } else {
        const std::string cachePath = FileUtilities::GetWritablePath(config->FileSongName());
        if (FileUtilities::IsFileExist(cachePath, true)) {
            _isHasLocalSong = true;
            engine::Ref<LoadingPopup> self(this);
            // Counted before the routine starts, so a callback that answers during the start
            // already finds its own count to take off.
            ++m_pending;
            StartCoroutine(FileHelper::LoadAutioClip(
                cachePath,
                [self](std::shared_ptr<engine::AudioClip> clip) {
                    GameDataManager::Audio() = std::move(clip);
                    if (LoadingPopup* p = self.Get()) {
                        p->_isLoaded = true;
                        --p->m_pending;
                    }
                },
                // A cached file that does not decode (or is not the catalog's file) would
                // never play again: drop it and fetch the song anew.
                [self, config, cachePath] {
                    engine::Log::Warning("cached song " + cachePath + " is damaged: deleted, downloading again");
                    FileUtilities::DeleteFile(cachePath, true);
                    if (LoadingPopup* p = self.Get()) {
                        --p->m_pending;
                        // Takes the song out of the local path: the tween stops writing the
                        // percentage, and Update may open the game when the new download is in.
                        p->_isHasLocalSong = false;
                        p->Download(config, cachePath);
                    }
                },
                [config](std::span<const uint8_t> bytes) { return config->CheckAudio(bytes); }));
        } else {
            _isHasLocalSong = false;
            Download(config, cachePath);
        }
    }
    m_contentLoaded = false;
    {
        engine::Ref<LoadingPopup> self(this);
        ++m_pending;
        StartCoroutine(FileHelper::GetBinAsset(config->SongBinaryName(), [self, config](std::vector<uint8_t> bytes) {
            LoadingPopup* p = self.Get();
            // Lowered ahead of the checks, so a good chart and a bad one both end the wait exactly
            // once.
            if (p) --p->m_pending;
            std::string why;
            // A chart that is missing or damaged will not get better by waiting.
            if (bytes.empty() || !config->CheckContent(bytes, &why)) {
                engine::Log::Error(why.empty() ? "the content of \"" + config->SongName() + "\" (" +
                                                     config->SongBinaryName() + ") cannot be read"
                                               : why);
                // Ends the screen right away instead of letting it run to the time limit.
                if (p) p->GiveUp();
                return;
            }
            GameDataManager::FileBinalys() = std::move(bytes);
            if (p) p->m_contentLoaded = true;
        }));
    }
    if (engine::Text* t = _nameSongTmp.Get()) t->SetText(config->SongName());
    if (_isHasLocalSong) {
        engine::Ref<LoadingPopup> self(this);
        // A local song has no transfer to report, so the percentage simply runs up to 100% within
        // a second. The getter answers 1, the end value, if the popup is gone.
        engine::Tweens::To([self] { return self ? self->_factorDownload : 1.f; },
                           [self](float v) {
                               // A bad cached file went back to a download, which reports its own.
                               if (LoadingPopup* p = self.Get(); p && p->_isHasLocalSong) p->SetStatus(v);
                           },
                           1.f, 1.f)
            .SetId(gameObject())
            .OnComplete([self] {
                LoadingPopup* p = self.Get();
                if (!p || !p->_isDownloading || !p->_isHasLocalSong) return;
                // The clip or the content may still be on their way (a frame stepped
                // headless is short; a bad cached file is being fetched again): the
                // frame check opens the game once both are in.
                if (p->Ready()) {
                    p->_isDownloading = false;
                    TransitionManager::LoadScene("Game", false);
                } else {
                    // Hands the opening over to Update, which holds back while this flag is set.
                    p->_isHasLocalSong = false;
                }
            });
    }
    engine::Ref<LoadingPopup> self(this);
    // The limit counts from here and covers audio and chart together. If both are in by then,
    // GiveUp shows no failure.
    GameObjectHelper::DelayCall(gameObject(), _timeDownload, [self] {
        if (LoadingPopup* p = self.Get()) p->GiveUp();
    });
}

// Fetches the song and passes it to DecodeAndCache. The count raised here is lowered once, either
// on a failed transfer or after the decode.
void LoadingPopup::Download(SongConfig* config, const std::string& cachePath) {
    Manager* manager = Manager::Instance();
    // Ends the manager's running download before this one is started.
    manager->StopDownload();
    engine::Ref<LoadingPopup> self(this);
    const std::string name = config->SongName();
    ++m_pending;
    manager->OnDownloadFile(
        config->URLDownLoad(),
        [self, config, cachePath, name](const std::shared_ptr<engine::WebRequest>& www) {
            LoadingPopup* p = self.Get();
            std::string why = www ? www->error() : "no data";
            // A null request has already set "no data", so the short circuit keeps data() from
            // being called on it. CheckAudio fills in the reason when the bytes are refused.
            if (!why.empty() || !config->CheckAudio(www->data(), &why)) {
                if (p) --p->m_pending;
                engine::Log::Warning("download of " + name + " failed: " + why);
                // No failure is shown here; the screen stays until the time limit calls GiveUp.
                return;
            }
            // Still pending while it decodes.
            if (p) p->StartCoroutine(p->DecodeAndCache(www, cachePath, name));
        },
        [self](float progress) {
            if (LoadingPopup* p = self.Get()) p->SetStatus(progress);
        },
        _timeDownload, false, 3, 0);
}

// The parameters are taken by value because the routine outlives the callback that starts it: its
// frame keeps the request, and so the bytes, alive through the decode and the save.
engine::Routine LoadingPopup::DecodeAndCache(std::shared_ptr<engine::WebRequest> www, std::string cachePath,
                                             std::string name) {
    std::shared_ptr<engine::AudioClipLoader> loader = engine::AudioClipLoader::Start(www->data(), name);
    // The raw pointer is enough for the wait, as the loader itself is held by the routine's frame.
    engine::AudioClipLoader* decoding = loader.get();
    co_await engine::WaitUntil([decoding] { return decoding->isDone(); });
    // Only a song that decodes goes into the cache.
    std::shared_ptr<engine::AudioClip> clip = loader->clip();
    // Lowered before the clip is tested, so success and failure share it.
    --m_pending;
    if (!clip) {
        engine::Log::Warning("download of " + name + " failed: " + loader->error());
        co_return;
    }
    FileUtilities::SaveFile(www->data(), cachePath, true);
    GameDataManager::Audio() = std::move(clip);
    _isLoaded = true;
}

void LoadingPopup::Update() {
    if (!_isDownloading) return;
    // While the local song's flag is set, the tween's completion decides when to open the game.
    // Clearing _isDownloading first keeps later frames from loading the scene again.
    if (Ready() && !_isHasLocalSong) {
        _isDownloading = false;
        TransitionManager::LoadScene("Game", false);
    }
}

// Can be reached from a bad chart and again from the time limit; m_gaveUp lets the failure show
// once. Clearing _isDownloading also means audio arriving late no longer opens the game.
void LoadingPopup::GiveUp() {
    if (m_gaveUp) return;
    _isDownloading = false;
    if (Ready()) return;
    m_gaveUp = true;
    // Comes before the return to the menu is queued on the same object, so it cannot cancel that
    // call.
    GameObjectHelper::KillTweens(gameObject());
    engine::Log::Warning("Loading Fail");
    if (engine::Canvas* canvas = GameDataManager::MainCanvas().Get())
        PopupHelper::CreateNoticationPopup(canvas->transform(), "Loading Fail");
    // Tested first because calling an empty std::function throws.
    if (onLoadingFail()) onLoadingFail()(m_songName);
    // The three seconds leave the notice on screen before the menu replaces it.
    GameObjectHelper::DelayCall(gameObject(), 3.f, [] {
        GameDataManager::IdSongReviewCurrent() = -1;
        TransitionManager::LoadMainMenuSnece();
    });
}

void LoadingPopup::OnDestroy() { GameObjectHelper::KillTweens(gameObject()); }
