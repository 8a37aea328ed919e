#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/SongState.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "progress/SongInfo.h"
#include "ui/PageType.h"

namespace engine {
class AudioClip;
class GameObject;
class Image;
class Text;
class WebRequest;
}  // namespace engine
class SongConfig;
class SongRotationUI;

// The looks a song card switches between, set by its template.
struct SongCardSprites {
    engine::SpritePtr iconSongOff, iconSongOn;
    engine::SpritePtr starOn;
    engine::SpritePtr favoritesOn, favoritesOff;
    engine::SpritePtr iconPlay, iconVideo;
};

// One song on a menu page: its name, best score and stars once unlocked, what unlocks it
// while locked, the favourite toggle, the preview button with its disc and the play
// button. Loads (or downloads) the song's audio for the preview and starts the level
// through the loading screen. Made from the song-card template by the pages; lives with
// its page. Callbacks of loads and downloads that outlive it find it gone and do nothing.
class SongInfoUI : public engine::Component {
public:
    SongConfig* _config = nullptr;
    engine::Ref<engine::Text> _txtName;
    engine::Ref<engine::Image> _iconStateSong;
    engine::Ref<engine::Text> _score;
    engine::Ref<engine::Image> _favoritesIcon;
    std::vector<engine::Ref<engine::Image>> _listStar;
    engine::Ref<engine::Text> _description;
    engine::Ref<engine::GameObject> _parentStar;
    engine::Ref<engine::GameObject> _parentScore;
    engine::Ref<engine::Image> _iconPlay;
    engine::Ref<engine::GameObject> _iconBuyGem;
    engine::Ref<engine::Text> _gemBuyTmp;
    engine::Ref<engine::GameObject> _iconUnlockLevel;
    engine::Ref<engine::Text> _levelUnlockTmp;
    engine::Ref<SongRotationUI> _cd;
    engine::Color _colorDownloading{0.12f, 0.89f, 1.f, 1.f};
    engine::Color _colorOther{0.85f, 0.8f, 0.95f, 1.f};
    SongCardSprites _sprites;

    void ConstructConfig(SongConfig* config);
    void ConstructSongInfo(SongInfoPtr info, PageType type);
    void Init();
    void UpdateUI();
    void UpdateUIConfig();
    void OnLock();
    void OnUnlock();
    void UpdateSongFavorites(bool isFavorites);

    // Buttons.
    void OnReview();
    void OnPlay();
    void OnFavorites();
    // The unlock went through (or was not needed): the song starts.
    void CompleteUnlock();

    SongConfig* GetSongConfig() const { return _config; }
    std::string Name() const;
    int32_t SongId() const;

    SongState state() const { return _state; }
    PageType type() const { return _type; }
    bool isOn() const { return _isOn; }
    bool isFavorites() const { return _isFavorites; }
    bool isHaveSong() const { return _isHaveSong; }
    bool isDownloading() const { return _isDownloading; }
    const SongInfoPtr& songInfo() const { return _songInfo; }
    // "Downloading 42 %".
    static std::string DownloadLine(float factor);
    // "Unlock At \n Level 3".
    static std::string UnlockLevelLine(int32_t level);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ApplyState();
    void SetStars(int32_t star);
    void UpdateDescription();
    void SetPlayButton();
    void SetPreviewIcon();
    void GetInfo(bool isPlay);
    void PlayReviewMusic(std::shared_ptr<engine::AudioClip> clip, bool isPlay);
    void Download();
    void OnDownloaded(std::shared_ptr<engine::WebRequest> www);
    void LoadContent();
    void OnReviewSong(int32_t id, PageType type, bool isOn);
    void ShowPlaying(bool isOn);

    SongInfoPtr _songInfo;
    SongState _state = SongState::Lock;
    PageType _type = PageType::Songs;
    bool _isFavorites = false;
    bool _isOn = false;
    bool _isHaveSong = false;
    bool _isDownloading = false;
    float _factorDownload = 0;
    std::shared_ptr<engine::AudioClip> _audio;
    float _totalTime = 0;
    std::vector<uint8_t> _binFile;
    bool m_subscribed = false;
    bool m_loadingClip = false;
    bool m_wantPlay = false;
};
