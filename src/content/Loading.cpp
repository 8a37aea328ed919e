#include "content/Loading.h"

#include "content/FileHelper.h"
#include "content/FileUtilities.h"
#include "content/Manager.h"
#include "content/SongConfig.h"
#include "content/SongsFactory.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/net/WebRequest.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "ui/LoadingPopup.h"

void Loading::Awake() { engine::Device::SetTargetFrameRate(60); }

void Loading::Start() {
    // Built-in songs decode on a worker while this screen shows, not on the main thread
    // when the tutorial, a preview or the level first asks for them.
    if (SongsFactory* songs = SongsFactory::Instance())
        for (const auto& song : songs->Songs())
            if (song->IsDefault()) song->StartAudioDecode();
    if (!_skipTutorial) LoadBinTutorial();
    if (LoadingPopup* popup = _loadingPopup.Get()) popup->OnLoadingScene();
}

void Loading::LoadBinTutorial() {
    if (UserDataHelper::Tutorial().IsDone() || !_songTutorial) return;
    auto entry =
        std::make_shared<SongInfo>(_songTutorial->ID(), _songTutorial->SongName(), 0, 0, SongState::Unlock, false);
    // Decoding on a worker since Start; the loading screen takes the clip before the level.
    GameDataManager::Audio() = nullptr;
    SongConfig* song = _songTutorial;
    GameDataManager::SongInfoCurrent() = entry;
    GameDataManager::NewSong() = GameDataManager::OldSong() = _songTutorial->SongName();
    UserDataHelper::UserData().AddOrUpdateSong(entry);
    GameDataManager::FileBinalys().clear();
    StartCoroutine(FileHelper::GetBinAsset(song->SongBinaryName(), [song](std::vector<uint8_t> bytes) {
        // A damaged chart would play as another one: the level gets no content instead.
        if (std::string why; !bytes.empty() && !song->CheckContent(bytes, &why)) {
            engine::Log::Error(why);
            return;
        }
        GameDataManager::FileBinalys() = std::move(bytes);
    }));
}

void Loading::LoadAllBin() {
    SongsFactory* songs = SongsFactory::Instance();
    if (!songs) return;
    for (const auto& song : songs->Songs()) {
        const std::string name = song->SongBinaryName();
        Manager::Instance()->OnDownloadFile(
            song->UrlBin(),
            [name, config = song](const std::shared_ptr<engine::WebRequest>& www) {
                if (!www) return;
                // Only the catalog's file goes into the cache.
                if (std::string why; !config->CheckContent(www->data(), &why)) {
                    engine::Log::Warning("download of " + name + " refused: " + why);
                    return;
                }
                if (auto path = Korvalin::Utils::FileUtilities::SaveFile(www->data(), "BinFile/" + name))
                    engine::Log::Info(*path);
            },
            nullptr, 60, false, 3, 0);
    }
}

void Loading::UnlockAllSong() {
    SongsFactory* songs = SongsFactory::Instance();
    if (!songs) return;
    for (const auto& song : songs->Songs())
        UserDataHelper::UserData().AddOrUpdateSong(
            std::make_shared<SongInfo>(song->ID(), song->SongName(), 0, 0, SongState::Unlock, false));
}
