/*
 * Runs one song card: its lock state, preview, download, favourite mark and start of play.
 * ConstructConfig gives it the catalog song and ConstructSongInfo, when the player has an entry,
 * replaces the derived state with the stored one. A preview tap goes through OnReview; without a
 * clip, GetInfo loads the cached file or starts Download, and both come back to OnReview once
 * decoded if the song is still the chosen one. OnReview publishes clip, chart and length in
 * GameDataManager, then raises an event by which cards update their playing look. OnPlay unlocks
 * if necessary and ends in CompleteUnlock.
 */
#include "ui/menu/SongInfoUI.h"

#include <utility>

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
#include "gameplay/EventHanlder.h"
#include "gameplay/GlobalManager.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "services/ANALYTIC_MODULE.h"
#include "services/AnalyticService.h"
#include "ui/LoadingPopup.h"
#include "ui/SoundManager.h"
#include "ui/menu/ReviewAudioMainMenu.h"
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

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.Get()) g->SetActive(active);
}

// An absent sprite keeps the image as it was instead of blanking it.
void SetSprite(const engine::Ref<engine::Image>& image, const engine::SpritePtr& sprite) {
    if (engine::Image* i = image.Get(); i && sprite) i->SetSprite(sprite);
}

std::string CachePath(const SongConfig& config) { return FileUtilities::GetWritablePath(config.FileSongName()); }

}  // namespace

// The cast truncates, so 0.429 shows as 42 %.
std::string SongInfoUI::DownloadLine(float factor) {
    return "Downloading " + std::to_string(static_cast<int>(factor * 100)) + " %";
}

std::string SongInfoUI::UnlockLevelLine(int32_t level) { return "Unlock At \n Level " + std::to_string(level); }

std::string SongInfoUI::Name() const { return _config ? _config->SongName() : std::string(); }

// -1 stands for a card without a song, the same value that marks no reviewed song.
int32_t SongInfoUI::SongId() const { return _config ? _config->ID() : -1; }

void SongInfoUI::Awake() {
    // Cards made at run time get their song later; each follows the preview all the same.
    EventHanlder::onReviewSong().Add(this, &SongInfoUI::OnReviewSong);
    m_subscribed = true;
}

void SongInfoUI::OnDestroy() {
    if (m_subscribed) EventHanlder::onReviewSong().Remove(this, &SongInfoUI::OnReviewSong);
}

void SongInfoUI::Start() {
    if (_config) Init();
}

void SongInfoUI::ConstructConfig(SongConfig* config) {
    _config = config;
    if (!_config) return;
    if (engine::Text* t = _txtName.Get()) t->SetText(_config->SongName());
    SetPreviewIcon();
    SetActive(_parentStar, false);
    SetActive(_parentScore, false);
    SetPlayButton();
    // Provisional: based on the catalog alone, until ConstructSongInfo brings the player's own
    // state.
    _state = _config->UnlockType() == UnlockByType::Free ? SongState::Unlock : SongState::Lock;
    ApplyState();
}

void SongInfoUI::ConstructSongInfo(SongInfoPtr info, PageType type) {
    if (!info) return;
    _type = type;
    // The entry is shared, not copied, so changes the card makes to state or favourite show in the
    // caller's entry as well.
    _songInfo = std::move(info);
    _state = _songInfo->state;
    _isFavorites = _songInfo->isFavorites;
    if (_config) {
        _songInfo->name = _config->SongName();
        _songInfo->Id = _config->ID();
    }
    ApplyState();
}

void SongInfoUI::Init() {
    UpdateUI();
    _isDownloading = false;
    // With an unlock value of 5, level 5 is enough. A card that already has an entry keeps its
    // state.
    if (!_songInfo && _config->UnlockType() == UnlockByType::Level &&
        UserDataHelper::UserData().Level() >= _config->ValueUnlock()) {
        // Opened by the player's level; the record learns of it when the song is played.
        ConstructSongInfo(
            std::make_shared<SongInfo>(_config->ID(), _config->SongName(), 0, 0, SongState::Unlock, _isFavorites),
            _type);
    }
}

void SongInfoUI::UpdateUI() {
    if (!_config) return;
    if (engine::Text* t = _txtName.Get()) t->SetText(_config->SongName());
    // false: prepare the clip if it is at hand, but neither play nor download it.
    GetInfo(false);
    SetPreviewIcon();
    if (_type == PageType::Favorites && GameDataManager::IdSongReviewCurrent() == _config->ID()) ShowPlaying(true);
}

void SongInfoUI::UpdateUIConfig() {
    if (!_config) return;
    if (engine::Text* t = _txtName.Get()) t->SetText(_config->SongName());
    SetPlayButton();
    ApplyState();
}

void SongInfoUI::ApplyState() {
    if (_state == SongState::Lock) {
        OnLock();
    } else {
        OnUnlock();
    }
}

void SongInfoUI::OnLock() {
    if (engine::Text* d = _description.Get()) d->gameObject()->SetActive(true);
    SetActive(_parentStar, false);
    SetActive(_parentScore, false);
    if (engine::Image* f = _favoritesIcon.Get()) f->gameObject()->SetActive(false);
    UpdateDescription();
}

void SongInfoUI::OnUnlock() {
    // A download in progress keeps its line until it ends.
    if (_isDownloading) return OnLock();
    if (engine::Text* d = _description.Get()) d->gameObject()->SetActive(false);
    SetActive(_parentStar, true);
    SetActive(_parentScore, true);
    if (_songInfo) {
        if (engine::Text* s = _score.Get()) s->SetText(std::to_string(_songInfo->bestScore));
        SetStars(_songInfo->star);
        if (engine::Image* f = _favoritesIcon.Get()) {
            f->gameObject()->SetActive(true);
            SetSprite(_favoritesIcon, _isFavorites ? _sprites.favoritesOn : _sprites.favoritesOff);
        }
        SetPlayButton();
    } else {
        if (engine::Text* s = _score.Get()) s->SetText("0");
        SetStars(0);
    }
}

void SongInfoUI::SetStars(int32_t star) {
    // star = 2 lights entries 0 and 1, as 2 >= 1 and 2 >= 2; entry 2 fails 2 >= 3 and keeps its
    // sprite.
    for (std::size_t i = 0; i < _listStar.size(); ++i)
        if (star >= static_cast<int32_t>(i) + 1) {
            if (engine::Image* image = _listStar[i].Get(); image && _sprites.starOn) {
                image->SetSprite(_sprites.starOn);
                image->SetNativeSize();
            }
        }
}

// The download line takes precedence over the lock text. An unlocked card that is not downloading
// keeps its old text, which OnUnlock hides.
void SongInfoUI::UpdateDescription() {
    engine::Text* d = _description.Get();
    if (!d || !_config) return;
    if (_isDownloading) {
        d->SetColor(_colorDownloading);
        d->SetText(DownloadLine(_factorDownload));
    } else if (_state == SongState::Lock) {
        d->SetColor(_colorOther);
        d->SetText(_config->DescriptionLock());
    }
}

// Picks which of three controls shows: play (or video), gem price, or required level. The player's
// entry is consulted first, so a song already unlocked shows play whatever its catalog unlock type
// is.
void SongInfoUI::SetPlayButton() {
    if (!_config) return;
    engine::Image* play = _iconPlay.Get();
    if (_songInfo && _songInfo->state == SongState::Unlock) {
        SetActive(_iconUnlockLevel, false);
        SetActive(_iconBuyGem, false);
        if (play) play->gameObject()->SetActive(true);
        SetSprite(_iconPlay, _sprites.iconPlay);
    } else if (!_songInfo && _config->UnlockType() == UnlockByType::Level) {
        if (play) play->gameObject()->SetActive(false);
        SetActive(_iconBuyGem, false);
        SetActive(_iconUnlockLevel, true);
        if (engine::Text* t = _levelUnlockTmp.Get()) t->SetText(UnlockLevelLine(_config->ValueUnlock()));
    } else {
        SetActive(_iconUnlockLevel, false);
        if (_config->UnlockType() == UnlockByType::Gem) {
            if (play) play->gameObject()->SetActive(false);
            SetActive(_iconBuyGem, true);
            if (engine::Text* t = _gemBuyTmp.Get()) t->SetText(std::to_string(_config->ValueUnlock()));
        } else {
            SetActive(_iconBuyGem, false);
            if (play) play->gameObject()->SetActive(true);
            SetSprite(_iconPlay,
                      _config->UnlockType() == UnlockByType::WatchVideo ? _sprites.iconVideo : _sprites.iconPlay);
        }
    }
}

void SongInfoUI::SetPreviewIcon() { SetSprite(_iconStateSong, _isOn ? _sprites.iconSongOn : _sprites.iconSongOff); }

void SongInfoUI::ShowPlaying(bool isOn) {
    // Must be set first, because SetPreviewIcon chooses its sprite from it.
    _isOn = isOn;
    if (SongRotationUI* cd = _cd.Get()) isOn ? cd->OnPlay() : cd->OnStop();
    SetPreviewIcon();
}

// Brings the clip in from the nearest source. Default songs use the clip their config supplies,
// cached songs are decoded in a coroutine, and others are downloaded, but only when isPlay is
// true. Except for the early returns, it ends by fetching the chart as well.
void SongInfoUI::GetInfo(bool isPlay) {
    if (!_config) return;
    if (_config->IsDefault()) {
        std::shared_ptr<engine::AudioClip> clip = _config->Audio();
        if (clip) {
            PlayReviewMusic(std::move(clip), isPlay);
            _isHaveSong = true;
        }
    } else if (const std::string path = CachePath(*_config); FileUtilities::IsFileExist(path, true)) {
        // One decode at a time. A tap during a silent load is remembered in m_wantPlay, and a
        // later silent call cannot erase it.
        if (m_loadingClip) {
            m_wantPlay = m_wantPlay || isPlay;
            return;
        }
        m_loadingClip = true;
        m_wantPlay = isPlay;
        engine::Ref<SongInfoUI> self(this);
        SongConfig* config = _config;
        StartCoroutine(FileHelper::LoadAutioClip(
            path,
            [self](std::shared_ptr<engine::AudioClip> clip) {
                SongInfoUI* card = self.Get();
                if (!card) return;
                card->m_loadingClip = false;
                card->_isHaveSong = true;
                // false: this just stores the clip. Starting goes through OnReview, which also
                // flips _isOn and tells the listeners.
                card->PlayReviewMusic(std::move(clip), false);
                // Asked for while the clip decoded: the preview starts now, shown as playing,
                // unless another song was picked meanwhile.
                const bool play = std::exchange(card->m_wantPlay, false);
                if (play && GameDataManager::IdSongReviewCurrent() == card->SongId()) card->OnReview();
            },
            [self, path] {
                // A cached file that does not decode would never play: drop it so the next
                // tap downloads it again.
                FileUtilities::DeleteFile(path, true);
                if (SongInfoUI* card = self.Get()) {
                    card->m_loadingClip = false;
                    card->m_wantPlay = false;
                }
            },
            [config](std::span<const uint8_t> bytes) { return config->CheckAudio(bytes); }));
    } else {
        // A refresh of an uncached song stops here, so building the page starts no downloads.
        if (!isPlay) return;
        _isHaveSong = false;
        if (!engine::Network::IsReachable()) {
            PopupHelper::CreateNoticationPopup(MainCanvas(), NotificationTexts::NetworkError);
            return;
        }
        Download();
    }
    // Reached while the clip is still loading too, so that chart and sound are fetched side by
    // side.
    LoadContent();
}

void SongInfoUI::Download() {
    if (_isDownloading) return;
    _isDownloading = true;
    _factorDownload = 0;
    // Borrows the locked layout for its description line; _isDownloading is already set, so the
    // line shows 0 % progress.
    OnLock();
    engine::Ref<SongInfoUI> self(this);
    Manager::Instance()->OnDownloadFile(
        _config->URLDownLoad(),
        [self](std::shared_ptr<engine::WebRequest> www) {
            if (SongInfoUI* card = self.Get()) card->OnDownloaded(std::move(www));
        },
        [self](float progress) {
            if (SongInfoUI* card = self.Get()) {
                card->_factorDownload = progress;
                card->UpdateDescription();
            }
        },
        60, false, 3, 0);
}

void SongInfoUI::OnDownloaded(std::shared_ptr<engine::WebRequest> www) {
    // why collects the first failure: a missing request, a transfer error, then whatever
    // CheckAudio reports. Left empty, it lets the bytes go on to decoding.
    std::string why = www ? www->error() : "no data";
    if (why.empty()) _config->CheckAudio(www->data(), &why);
    if (!why.empty()) {
        engine::Log::Warning("preview download of " + _config->SongName() + " failed: " + why);
        // The card keeps its download line; the next tap tries again.
        _isDownloading = false;
        PopupHelper::CreateNoticationPopup(MainCanvas(), NotificationTexts::AudioError);
        return;
    }
    engine::Ref<SongInfoUI> self(this);
    // The lambda captures nothing and takes its data as parameters: these are kept in the
    // coroutine frame, while captures would belong to a closure that is gone once this statement
    // ends.
    StartCoroutine([](engine::Ref<SongInfoUI> self, std::shared_ptr<engine::WebRequest> www,
                      std::string name) -> engine::Routine {
        std::shared_ptr<engine::AudioClipLoader> loader = engine::AudioClipLoader::Start(www->data(), name);
        engine::AudioClipLoader* decoding = loader.get();
        co_await engine::WaitUntil([decoding] { return decoding->isDone(); });
        // Looked up after the wait, as the card may have been destroyed meanwhile.
        SongInfoUI* card = self.Get();
        if (!card) co_return;
        std::shared_ptr<engine::AudioClip> clip = loader->clip();
        if (!clip) {
            engine::Log::Warning("preview download of " + card->_config->SongName() + " failed: " + loader->error());
            card->_isDownloading = false;
            PopupHelper::CreateNoticationPopup(MainCanvas(), NotificationTexts::AudioError);
            co_return;
        }
        // Written after a successful decode, so data that fails to decode is not cached.
        FileUtilities::SaveFile(www->data(), CachePath(*card->_config), true);
        card->_isHaveSong = true;
        // Must precede ApplyState: while it is set, OnUnlock diverts to OnLock and the download
        // line would stay.
        card->_isDownloading = false;
        card->ApplyState();
        // The player may have tapped another song during the download; then the clip is kept for
        // later without starting it.
        if (GameDataManager::IdSongReviewCurrent() == card->SongId()) {
            card->PlayReviewMusic(std::move(clip), false);
            card->OnReview();
        } else {
            card->PlayReviewMusic(std::move(clip), false);
        }
    }(self, std::move(www), _config->FileSongName()));
}

void SongInfoUI::LoadContent() {
    // A chart already held is not fetched again; an empty or rejected one leaves _binFile empty,
    // so a later call retries.
    if (!_binFile.empty()) return;
    engine::Ref<SongInfoUI> self(this);
    SongConfig* config = _config;
    StartCoroutine(FileHelper::GetBinAsset(config->SongBinaryName(), [self, config](std::vector<uint8_t> bytes) {
        if (bytes.empty() || !config->CheckContent(bytes)) return;
        if (SongInfoUI* card = self.Get()) card->_binFile = std::move(bytes);
    }));
}

// Stores clip and length, which OnReview later publishes; playback starts here only if isPlay is
// set and a preview player exists.
void SongInfoUI::PlayReviewMusic(std::shared_ptr<engine::AudioClip> clip, bool isPlay) {
    _audio = std::move(clip);
    _totalTime = _audio ? _audio->length() : 0;
    if (isPlay)
        if (ReviewAudioMainMenu* player = ReviewAudioMainMenu::instance().Get()) player->OnMusic(_audio);
}

void SongInfoUI::OnReview() {
    if (!_config) return;
    // Set before any loading: the load and download callbacks compare against it to see whether
    // this song is still wanted.
    GameDataManager::IdSongReviewCurrent() = _config->ID();
    // Not ready yet: GetInfo fetches the clip, and for a cached or downloaded song the callback
    // calls OnReview again.
    if (!_isHaveSong || !_audio) {
        GetInfo(true);
        return;
    }
    ReviewAudioMainMenu* player = ReviewAudioMainMenu::instance().Get();
    // _isOn still holds the state before the tap, so true means this tap pauses.
    if (_isOn) {
        if (player) player->OnPause();
    } else if (player) {
        player->OnMusic(_audio);
    }
    _isOn = !_isOn;
    // Publish before raising the event: RhythmCircle reads chart bytes and length from here inside
    // its handler.
    GameDataManager::Audio() = _audio;
    GameDataManager::FileBinalys() = _binFile;
    GameDataManager::TotalSecondMusic() = _totalTime;
    EventHanlder::OnReviewSong(_config->ID(), _type, _isOn);
}

void SongInfoUI::OnReviewSong(int32_t id, PageType, bool isOn) {
    if (!_config) return;
    // Any other song's event switches this card off, even when isOn is true; cards of the same
    // song on different pages follow together.
    ShowPlaying(id == _config->ID() ? isOn : false);
}

void SongInfoUI::OnPlay() {
    if (!_config) return;
    // Offline play is possible for default songs and for those with a cached file.
    if (!_config->IsDefault() && !FileUtilities::IsFileExist(CachePath(*_config), true) &&
        !engine::Network::IsReachable()) {
        PopupHelper::CreateNoticationPopup(MainCanvas(), NotificationTexts::NetworkError);
        return;
    }
    if (_state == SongState::Unlock) return CompleteUnlock();
    engine::Ref<SongInfoUI> self(this);
    // The price and the unlocked entry reach storage together.
    UserData::SaveScope save(UserDataHelper::UserData());
    // The state is left alone here; it changes when the callback reaches CompleteUnlock.
    Manager::OnUnlockSong(_config->UnlockType(), _config->ValueUnlock(), [self] {
        if (SongInfoUI* card = self.Get()) card->CompleteUnlock();
    });
}

void SongInfoUI::CompleteUnlock() {
    if (!_config) return;
    _state = SongState::Unlock;
    GameDataManager::IdSongReviewCurrent() = _config->ID();
    if (ReviewAudioMainMenu* player = ReviewAudioMainMenu::instance().Get()) player->OnPause();
    // An existing entry is kept, preserving its score, stars and favourite mark.
    if (_songInfo) {
        AnalyticService::Instance()->LogEvent(_config->SongName() + "_play_old_song", std::nullopt,
                                              ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
        _songInfo->state = SongState::Unlock;
    } else {
        _songInfo = std::make_shared<SongInfo>(_config->ID(), _config->SongName(), 0, 0, SongState::Unlock, false);
    }
    UserDataHelper::UserData().AddOrUpdateSong(_songInfo);
    GameDataManager::SongInfoCurrent() = _songInfo;
    GameDataManager::NewSong() = _config->SongName();
    GameDataManager::OldSong() = _config->SongName();
    // The popup's setup holds config and entry itself, so it does not depend on this card.
    SongConfig* config = _config;
    SongInfoPtr entry = _songInfo;
    PopupHelper::MakePopup<LoadingPopup>(PrefabsFactory::Instance()->LoadingPopup(), MainCanvas(), false,
                                         [config, entry](LoadingPopup& popup) { popup.Construct(config, entry); });
}

void SongInfoUI::OnFavorites() {
    if (!_config) return;
    if (GlobalManager* global = GlobalManager::Instance())
        if (SoundManager* sound = global->Sound()) sound->PlaySoundEffect("Favorites");
    _isFavorites = !_isFavorites;
    if (_songInfo) {
        _songInfo->isFavorites = _isFavorites;
    } else {
        _songInfo =
            std::make_shared<SongInfo>(_config->ID(), _config->SongName(), 0, 0, SongState::Unlock, _isFavorites);
    }
    SetSprite(_favoritesIcon, _isFavorites ? _sprites.favoritesOn : _sprites.favoritesOff);
    // Listeners are told first, then the record is updated; the mark is already set on the entry,
    // so both see the new value.
    EventHanlder::OnFavorites(_songInfo);
    UserDataHelper::UserData().AddOrUpdateSong(_songInfo);
}

// Applies a mark decided elsewhere. It neither raises the event nor stores the entry, so
// favourites handlers can call it without setting off another round.
void SongInfoUI::UpdateSongFavorites(bool isFavorites) {
    _isFavorites = isFavorites;
    if (_songInfo) _songInfo->isFavorites = isFavorites;
    SetSprite(_favoritesIcon, _isFavorites ? _sprites.favoritesOn : _sprites.favoritesOff);
}
