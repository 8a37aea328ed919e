#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "content/SongState.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "progress/SongInfo.h"

namespace engine {
class AudioClip;
class GameObject;
class Image;
class Text;
class WebRequest;
}  // namespace engine
class SongConfig;
class SongRotationUI;

// The next-song card of the result popup: the suggested song's name, what unlocks it, a
// preview over the level's music player (downloading the song first when needed) and a
// play button that unlocks the song when needed and opens the loading screen. Made with
// the result popup's template; lives with the popup. Loads that outlive it do nothing.
class SongNewUI : public engine::Component {
public:
    engine::Ref<engine::Text> _txtName;
    engine::Ref<engine::Image> _iconStateSong;
    engine::Ref<engine::GameObject> _stateUnlocked;
    engine::Ref<engine::GameObject> _stateUnlockGem;
    engine::Ref<engine::Text> _gemBuyTmp;
    engine::Ref<engine::GameObject> _stateUnlockVideo;
    engine::Ref<engine::Text> _description;
    engine::Color _colorDownloading{0.12f, 0.89f, 1.f, 1.f};
    engine::Color _colorOther{0.85f, 0.8f, 0.95f, 1.f};
    engine::Ref<SongRotationUI> _cd;
    engine::SpritePtr _iconOff, _iconOn;

    void Construct(SongConfig* config, SongInfoPtr info);
    void OnReview();
    void OnPlay();
    void CompleteUnlock();
    void OnLock();

    SongConfig* config() const { return _config; }
    SongState state() const { return _state; }
    bool isOn() const { return _isOn; }
    bool isDownloading() const { return _isDownloading; }

private:
    void Play();
    void Download();
    void LoadContent();

    SongConfig* _config = nullptr;
    SongInfoPtr _songInfo;
    SongState _state = SongState::Lock;
    bool _isOn = false;
    bool _isDownloading = false;
    float _factorDownload = 0;
    std::vector<uint8_t> _binFile;
};
