#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "content/SongReward.h"
#include "content/UnlockByType.h"

namespace engine {
class AudioClip;
class AudioClipLoader;
}  // namespace engine

// One song of the catalog: names of its audio and content files, how it unlocks and what
// it pays. Authored data (assets/catalog/songs.json), owned by SongsFactory and read-only
// at run time except for the built-in audio, which is decoded on first use and kept.
class SongConfig {
public:
    int32_t ID() const { return _id; }
    void SetID(int32_t id) { _id = id; }
    const std::string& SongName() const { return _songName; }
    const std::string& FileSongName() const { return _fileSongName; }
    const std::string& SongBinaryName() const { return _songBinaryName; }
    UnlockByType UnlockType() const { return _unlockType; }
    const std::string& DescriptionLock() const { return _descriptionLock; }
    const std::string& URLDownLoad() const { return _urlDownload; }
    const std::string& UrlBin() const { return _urlbin; }
    bool IsDefault() const { return _isDefault; }
    bool IsDefaultAudio() const { return _isDefault; }
    int32_t ValueUnlock() const { return _valueUnlock; }
    bool IsValueUnlock() const { return _unlockType == UnlockByType::Gem || _unlockType == UnlockByType::Level; }
    const std::vector<SongReward>& Rewards() const { return _rewards; }
    // The entry for `star` stars, clamped to the table; a song without a table pays nothing.
    SongReward GetSongReward(int32_t star) const;

    // SHA-256 digests (hex) of the content and audio files, written into the catalog by the
    // song pipeline; empty for a song that has none.
    const std::string& SongBinarySha256() const { return _songBinarySha256; }
    const std::string& FileSongSha256() const { return _fileSongSha256; }
    // Whether these bytes are the song's content or audio file as the catalog knows it, for
    // shipped files at load and downloads before they are cached. When not, `error` says so
    // in a sentence for the log and the player. A song without a digest passes, with a
    // warning.
    bool CheckContent(std::span<const uint8_t> bytes, std::string* error = nullptr) const;
    bool CheckAudio(std::span<const uint8_t> bytes, std::string* error = nullptr) const;

    // The built-in audio (songs folder of the assets, by FileSongName), decoded on first
    // use (waiting for a decode StartAudioDecode began). Null when the song is not built
    // in, or its file cannot be read or fails its digest.
    std::shared_ptr<engine::AudioClip> Audio() const;
    // Built-in songs: starts checking and decoding the audio on a worker, once, so that a
    // later Audio() does not spend a song's decode on the main thread.
    void StartAudioDecode() const;
    // A decode StartAudioDecode began is still running (Audio() would wait for it).
    bool AudioDecoding() const;
    // Tests and the command line may hand a clip over instead of a file.
    void SetAudio(std::shared_ptr<engine::AudioClip> clip) { _audio = std::move(clip); }

    int32_t _id = 0;
    std::string _songName;
    std::string _fileSongName;
    std::string _songBinaryName;
    UnlockByType _unlockType = UnlockByType::Free;
    std::string _descriptionLock;
    std::string _urlDownload;
    std::string _urlbin;
    std::string _songBinarySha256;
    std::string _fileSongSha256;
    // The catalog's own address, before SetContentUrl formed _urlDownload from it.
    std::string _urlDownloadCatalog;
    bool _isDefault = false;
    int32_t _valueUnlock = 0;
    std::vector<SongReward> _rewards = std::vector<SongReward>(4);

private:
    mutable std::shared_ptr<engine::AudioClip> _audio;
    mutable bool m_audioTried = false;
    mutable std::shared_ptr<engine::AudioClipLoader> m_audioLoader;
};
