#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/SongConfig.h"
#include "services/SingletonScriptableObject.h"

class UserData;

// The song catalog: every SongConfig in catalog order, loaded from the catalog JSON asset
// (assets/catalog/songs.json). One instance registered by Init() (Register keeps it); it lives until the app
// ends (or the next Init). Read-only at run time.
//
// Schema: {"songs": [{"id", "songName", "fileSongName", "songBinaryName", "unlockType"
// (a name such as "Free" or its number), "descriptionLock", "urlDownload", "urlbin",
// "isDefault", "valueUnlock", "rewards": [{"gem", "exp"}, ... one per star count 0..3],
// "songBinarySha256", "fileSongSha256" (hex SHA-256 of the two files, written by the song
// pipeline: strumline-content digests)}]}. Missing fields take the record's defaults; a
// digest that is not 64 hex digits makes the catalog invalid.
// A relative "urlDownload" names the file on the content server (SetContentUrl).
class SongsFactory : public SingletonScriptableObject<SongsFactory> {
public:
    // Parses a catalog text. Throws std::runtime_error with a readable message on text
    // that is not a catalog (the catalog ships with the app: a broken one is a build fault).
    static std::unique_ptr<SongsFactory> FromJson(const std::string& text);
    // Reads and parses a catalog file; null (and an error logged) when it cannot be read.
    static std::unique_ptr<SongsFactory> FromFile(const std::string& path);

    // Keeps the catalog for the rest of the run and registers it (Init: the last one wins).
    // Null forgets the kept catalog.
    static void Register(std::unique_ptr<SongsFactory> factory);
    // Loads assets/catalog/songs.json from the assets folder and registers it, unless a
    // catalog is already registered. Returns the instance (null when the file is bad).
    static SongsFactory* EnsureLoaded();

    const std::vector<std::shared_ptr<SongConfig>>& Songs() const { return _songs; }
    // The first entry with that id, else the first entry; null only for an empty catalog.
    SongConfig* GetSong(int32_t id) const;
    SongConfig* GetSongByName(const std::string& name) const;
    // Forms the download address of every song whose catalog address is relative (a file
    // name on the content server) from `contentUrl`; absolute catalog addresses stay.
    void SetContentUrl(const std::string& contentUrl);
    SongReward GetSongReward(int32_t id, int32_t star) const;
    // The song proposed after finishing `idCurrent`, from the player record. Null only for
    // an empty catalog.
    SongConfig* GetNextSong(int32_t idCurrent) const;
    // The same with a given player record and random source (tests).
    SongConfig* GetNextSong(int32_t idCurrent, const UserData& user, std::mt19937& rng) const;

    std::vector<std::shared_ptr<SongConfig>> _songs;
};
