#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "progress/SongInfo.h"

namespace engine {
class Text;
class WebRequest;
}  // namespace engine
class SongConfig;

// The loading screen, in two uses. In the "Loading" scene it runs the short status-text
// animation and then opens the main menu (or the game, while the tutorial is unfinished).
// Over the main menu, after a song is chosen, it makes sure the song's audio (built in,
// cached, or downloaded with the percentage shown) and content are on hand, then opens
// "Game"; when that takes longer than _timeDownload it shows "Loading Fail" and goes back
// to the menu. A plain scene component; it dies with its scene, which kills its tweens,
// delayed calls and routines.
class LoadingPopup : public engine::Component {
public:
    float _timeDownload = 20;
    float _totalTime = 4;
    float _timeDelay = 0.2f;
    engine::Ref<engine::Text> _loadingTmp;
    std::vector<std::string> _texts;
    engine::Ref<engine::Text> _nameSongTmp;
    bool isLoadingScene = false;
    float _factorDownload = 0;
    bool _isLoaded = false;
    bool _isDownloading = false;
    bool _isHasLocalSong = false;
    // Scene data of the loading scene: go to the menu whatever the tutorial says (a song
    // was asked for on the command line and is picked there).
    bool _openMenu = false;

    void OnLoadingScene();
    void Construct(SongConfig* config, const SongInfoPtr& info);

    // Called with the song's name when the screen gives up ("Loading Fail"); a headless
    // run that asked for a song ends there instead of waiting on the menu.
    static std::function<void(const std::string&)>& onLoadingFail() {
        return engine::CurrentWorld().Get<Hooks>().onLoadingFail;
    }

    // Still waiting for the song's audio or content (not merely showing its progress).
    bool isWaiting() const { return _isDownloading && m_pending > 0; }

    void Update() override;
    void OnDestroy() override;

    // "Loading 42%".
    static std::string StatusLine(float factor);

private:
    struct Hooks {
        std::function<void(const std::string&)> onLoadingFail;
    };
    engine::Routine StatusTexts();
    void SetStatus(float factor);
    void Download(SongConfig* config, const std::string& cachePath);
    void GiveUp();
    // Decodes a finished download off the main thread, then caches it and makes it current.
    engine::Routine DecodeAndCache(std::shared_ptr<engine::WebRequest> www, std::string cachePath, std::string name);
    // The song's audio and its content bytes are both in.
    bool Ready() const { return _isLoaded && m_contentLoaded; }
    std::string m_songName;
    bool m_contentLoaded = false;
    bool m_gaveUp = false;
    int m_pending = 0;  // reads, transfers and decodes under way
};
