/*
 * Runs a card that offers one song for preview and play. Construct settles the lock state and
 * OnLock draws it. OnReview toggles the preview, and Play picks the audio source: bundled clip,
 * saved file or download. OnPlay leads to CompleteUnlock, directly or after the unlock callback,
 * which records the song and opens the loading popup. Loads and downloads finish later, so their
 * callbacks hold a Ref to the card and check it before touching anything.
 */
#include "ui/menu/SongNewUI.h"

#include "content/FileHelper.h"
#include "content/FileUtilities.h"
#include "content/Manager.h"
#include "content/SongConfig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GlobalManager.h"
#include "gameplay/MusicManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "services/ANALYTIC_MODULE.h"
#include "services/AnalyticService.h"
#include "ui/LoadingPopup.h"
#include "ui/menu/SongInfoUI.h"
#include "ui/menu/SongRotationUI.h"
#include "ui/popups/NotificationTexts.h"
#include "ui/popups/PopupHelper.h"
#include "ui/popups/PrefabsFactory.h"

using Korvalin::Utils::FileUtilities;

namespace {

engine::Transform* MainCanvas() {
    engine::Canvas* canvas = GameDataManager::MainCanvas().Get();
    return canvas ? canvas->transform() : nullptr;
}

// Null while there is no GlobalManager; callers then skip the music step.
MusicManager* Music() {
    GlobalManager* global = GlobalManager::Instance();
    return global ? global->Music() : nullptr;
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.Get()) g->SetActive(active);
}

}  // namespace

void SongNewUI::Construct(SongConfig* config, SongInfoPtr info) {
    _config = config;
    _songInfo = std::move(info);
    if (!_config) return;
    // CompleteUnlock stores the name of the song it starts in NewSong, so offering that same song
    // again logs no event.
    if (GameDataManager::NewSong() != _config->SongName())
        AnalyticService::Instance()->LogEvent(_config->SongName() + "_result_newsong", std::nullopt,
                                              ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
    // A saved entry wins over the config: a Gem song saved as Unlock shows as unlocked. Without an
    // entry, only a Free song starts unlocked.
    if (SongInfoPtr entry = UserDataHelper::UserData().GetSongInfo(_config->ID())) {
        _state = entry->state;
    } else {
        _state = _config->UnlockType() == UnlockByType::Free ? SongState::Unlock : SongState::Lock;
    }
    if (engine::Text* t = _txtName.Get()) t->SetText(_config->SongName());
    OnLock();
}

// Redraws the whole card for either state, despite the name. It runs again on download progress,
// so it must stay cheap and repeatable. At most one of the two unlock groups shows, and neither
// does once the song is unlocked.
void SongNewUI::OnLock() {
    if (!_config) return;
    if (engine::Text* d = _description.Get()) {
        d->gameObject()->SetActive(true);
        if (_isDownloading) {
            d->SetColor(_colorDownloading);
            d->SetText(SongInfoUI::DownloadLine(_factorDownload));
        } else {
            d->SetColor(_colorOther);
            d->SetText("Try more song");
        }
    }
    const bool locked = _state == SongState::Lock;
    SetActive(_stateUnlocked, !locked);
    SetActive(_stateUnlockVideo, locked && _config->UnlockType() == UnlockByType::WatchVideo);
    SetActive(_stateUnlockGem, locked && _config->UnlockType() == UnlockByType::Gem);
    if (engine::Text* t = _gemBuyTmp.Get()) t->SetText(std::to_string(_config->ValueUnlock()));
}

// Presses are ignored until a running download has finished and its clip is decoded.
void SongNewUI::OnReview() {
    if (!_config || _isDownloading) return;
    const bool wasOn = _isOn;
    // Flipped before Play, because the clip callbacks compare against the new value when they
    // arrive.
    _isOn = !_isOn;
    if (wasOn) {
        if (MusicManager* music = Music()) music->StopMusic();
    } else {
        Play();
    }
    if (SongRotationUI* cd = _cd.Get()) _isOn ? cd->OnPlay() : cd->OnStop();
    if (engine::Image* icon = _iconStateSong.Get())
        if (const engine::SpritePtr& s = _isOn ? _iconOn : _iconOff) icon->SetSprite(s);
}

// Tries the sources from cheapest to slowest. Being offline matters only when the song is neither
// bundled nor saved.
void SongNewUI::Play() {
    if (_config->IsDefault()) {
        if (MusicManager* music = Music()) music->PlayMusic(_config->Audio());
    } else if (const std::string path = FileUtilities::GetWritablePath(_config->FileSongName());
               FileUtilities::IsFileExist(path, true)) {
        engine::Ref<SongNewUI> self(this);
        SongConfig* config = _config;
        StartCoroutine(FileHelper::LoadAutioClip(
            path,
            [self](std::shared_ptr<engine::AudioClip> clip) {
                SongNewUI* card = self.Get();
                // A second press may have turned the preview off while the file was loading; the
                // late clip is then dropped.
                if (!card || !card->_isOn) return;
                if (MusicManager* music = Music()) music->PlayMusic(std::move(clip));
            },
            nullptr, [config](std::span<const uint8_t> bytes) { return config->CheckAudio(bytes); }));
    } else if (!engine::Network::IsReachable()) {
        PopupHelper::CreateNoticationPopup(MainCanvas(), NotificationTexts::NetworkError);
        return;
    } else {
        Download();
    }
    // Starts alongside the audio without waiting for it, since the file load and the download both
    // finish later.
    LoadContent();
}

void SongNewUI::Download() {
    // Set before OnLock so that the description already shows the download line at zero progress.
    _isDownloading = true;
    _factorDownload = 0;
    OnLock();
    engine::Ref<SongNewUI> self(this);
    Manager::Instance()->OnDownloadFile(
        _config->URLDownLoad(),
        [self](std::shared_ptr<engine::WebRequest> www) {
            SongNewUI* card = self.Get();
            if (!card) return;
            // An empty text means success. A null request gives "no data", and CheckAudio runs
            // only when the request itself reported no error, adding its own reason on failure.
            std::string why = www ? www->error() : "no data";
            if (why.empty()) card->_config->CheckAudio(www->data(), &why);
            if (!why.empty()) {
                engine::Log::Warning("preview download of " + card->_config->SongName() + " failed: " + why);
                card->_isDownloading = false;
                card->_isOn = false;
                PopupHelper::CreateNoticationPopup(MainCanvas(), NotificationTexts::AudioError);
                return;
            }
            // The lambda captures nothing and takes its values as parameters. A coroutine copies
            // parameters into its frame, but captures would die with the temporary lambda at the
            // first suspension.
            card->StartCoroutine([](engine::Ref<SongNewUI> self, std::shared_ptr<engine::WebRequest> www,
                                    std::string name) -> engine::Routine {
                std::shared_ptr<engine::AudioClipLoader> loader = engine::AudioClipLoader::Start(www->data(), name);
                // The raw pointer serves only the wait condition; the shared pointer in the
                // coroutine frame keeps the loader alive meanwhile.
                engine::AudioClipLoader* decoding = loader.get();
                co_await engine::WaitUntil([decoding] { return decoding->isDone(); });
                // Looked up again because the popup may have closed during decoding.
                SongNewUI* card = self.Get();
                if (!card) co_return;
                card->_isDownloading = false;
                std::shared_ptr<engine::AudioClip> clip = loader->clip();
                if (!clip) {
                    card->_isOn = false;
                    PopupHelper::CreateNoticationPopup(MainCanvas(), NotificationTexts::AudioError);
                    card->OnLock();
                    co_return;
                }
                // Written only after the clip decoded, to the same path Play looks up, so the next
                // preview loads from disk instead of downloading.
                FileUtilities::SaveFile(www->data(), FileUtilities::GetWritablePath(card->_config->FileSongName()),
                                        true);
                if (card->_isOn)
                    if (MusicManager* music = Music()) music->PlayMusic(std::move(clip));
                card->OnLock();
            }(self, std::move(www), card->_config->FileSongName()));
        },
        [self](float progress) {
            if (SongNewUI* card = self.Get()) {
                card->_factorDownload = progress;
                card->OnLock();
            }
        },
        60, false, 3, 0);
}

void SongNewUI::LoadContent() {
    engine::Ref<SongNewUI> self(this);
    SongConfig* config = _config;
    StartCoroutine(FileHelper::GetBinAsset(config->SongBinaryName(), [self, config](std::vector<uint8_t> bytes) {
        // Empty or rejected bytes leave the earlier content untouched.
        if (bytes.empty() || !config->CheckContent(bytes)) return;
        if (SongNewUI* card = self.Get()) card->_binFile = std::move(bytes);
    }));
}

// Needs a connection even for an unlocked song. A locked one goes through Manager first, and
// CompleteUnlock runs only from its callback.
void SongNewUI::OnPlay() {
    if (!_config) return;
    if (!engine::Network::IsReachable()) {
        PopupHelper::CreateNoticationPopup(MainCanvas(), NotificationTexts::NetworkError);
        return;
    }
    if (_state == SongState::Unlock) return CompleteUnlock();
    engine::Ref<SongNewUI> self(this);
    UserData::SaveScope save(UserDataHelper::UserData());
    Manager::OnUnlockSong(_config->UnlockType(), _config->ValueUnlock(), [self] {
        if (SongNewUI* card = self.Get()) card->CompleteUnlock();
    });
}

void SongNewUI::CompleteUnlock() {
    if (!_config) return;
    GameDataManager::IdSongReviewCurrent() = _config->ID();
    // Read before the new entry is stored, so the favourite mark carries over; a song with no
    // entry starts as not favourite.
    SongInfoPtr kept = UserDataHelper::UserData().GetSongInfo(_config->ID());
    auto entry = std::make_shared<SongInfo>(_config->ID(), _config->SongName(), 0, 0, SongState::Unlock,
                                            kept && kept->isFavorites);
    UserDataHelper::UserData().AddOrUpdateSong(entry);
    // Read back so that the current song is the entry the user data holds; the fresh one serves
    // only if the lookup finds nothing.
    SongInfoPtr stored = UserDataHelper::UserData().GetSongInfo(_config->ID());
    GameDataManager::SongInfoCurrent() = stored ? stored : entry;
    GameDataManager::NewSong() = _config->SongName();
    if (MusicManager* music = Music()) music->StopMusic();
    // Local copies let the popup callback work without the card.
    SongConfig* config = _config;
    SongInfoPtr current = GameDataManager::SongInfoCurrent();
    PopupHelper::MakePopup<LoadingPopup>(PrefabsFactory::Instance()->LoadingPopup(), MainCanvas(), false,
                                         [config, current](LoadingPopup& popup) { popup.Construct(config, current); });
}
