/*
 * Turns the catalog's JSON text into song records and answers questions about them: lookup by id
 * or name, star rewards, the next song to propose, download addresses, file digests and decoded
 * audio. Text goes through FromJson, which throws on bad input; FromFile and EnsureLoaded turn
 * that into a log line and null. Register puts the result in the current world's state, from which
 * GetNextSong also takes its random source. Audio is decoded on demand: StartAudioDecode starts a
 * loader, and Audio waits for it and keeps the clip in the song.
 */
#include "content/SongsFactory.h"

#include "engine/audio/AudioClipLoader.h"

#include <random>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "content/reader/ContentDigest.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/storage/AppPaths.h"
#include "progress/UserDataHelper.h"
#include "engine/core/World.h"

namespace {

struct FactoryState {
    std::unique_ptr<SongsFactory> instance;
    std::mt19937 rng{std::random_device{}()};
};
std::unique_ptr<SongsFactory>& Stored() { return engine::CurrentWorld().Get<FactoryState>().instance; }

// Takes either the number or the exact, case-sensitive name. Unknown values, 3 among them, throw
// std::runtime_error; a value that is neither integer nor string makes get throw a JSON exception,
// which FromJson rethrows with the song's index.
UnlockByType ParseUnlock(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        switch (v.get<int>()) {
            case 0: return UnlockByType::Free;
            case 1: return UnlockByType::WatchVideo;
            case 2: return UnlockByType::Gem;
            case 4: return UnlockByType::Level;
            default: break;
        }
        throw std::runtime_error("catalog: unknown unlockType " + v.dump());
    }
    const auto s = v.get<std::string>();
    if (s == "Free") return UnlockByType::Free;
    if (s == "WatchVideo") return UnlockByType::WatchVideo;
    if (s == "Gem") return UnlockByType::Gem;
    if (s == "Level") return UnlockByType::Level;
    throw std::runtime_error("catalog: unknown unlockType \"" + s + "\"");
}

// Leaves `out` untouched when the key is missing or null, so the record's own default stands. A
// value of the wrong type throws a JSON exception.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    if (auto it = j.find(key); it != j.end() && !it->is_null()) out = it->get<T>();
}

}  // namespace

// Clamps the star count into the table: with four rewards, star 7 pays entry 3 and star -1 pays
// entry 0. An empty table pays nothing.
SongReward SongConfig::GetSongReward(int32_t star) const {
    if (_rewards.empty()) return {};
    if (star < 0) star = 0;
    if (static_cast<size_t>(star) >= _rewards.size()) star = static_cast<int32_t>(_rewards.size()) - 1;
    return _rewards[static_cast<size_t>(star)];
}

std::unique_ptr<SongsFactory> SongsFactory::FromJson(const std::string& text) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("catalog: not JSON: ") + e.what());
    }
    if (!root.is_object() || !root.contains("songs") || !root["songs"].is_array())
        throw std::runtime_error("catalog: expected an object with a \"songs\" array");
    auto factory = std::make_unique<SongsFactory>();
    for (const auto& j : root["songs"]) {
        try {
            auto song = std::make_shared<SongConfig>();
            Read(j, "id", song->_id);
            Read(j, "songName", song->_songName);
            Read(j, "fileSongName", song->_fileSongName);
            Read(j, "songBinaryName", song->_songBinaryName);
            // Unlike the fields read through Read, a null here is an error, not a default.
            if (auto it = j.find("unlockType"); it != j.end()) song->_unlockType = ParseUnlock(*it);
            Read(j, "descriptionLock", song->_descriptionLock);
            Read(j, "urlDownload", song->_urlDownload);
            // The address as the catalog gave it is kept apart, because SetContentUrl overwrites
            // _urlDownload and must be able to start again from the original.
            song->_urlDownloadCatalog = song->_urlDownload;
            Read(j, "urlbin", song->_urlbin);
            Read(j, "isDefault", song->_isDefault);
            Read(j, "valueUnlock", song->_valueUnlock);
            for (auto [key, digest] : {std::pair{"songBinarySha256", &song->_songBinarySha256},
                                       std::pair{"fileSongSha256", &song->_fileSongSha256}}) {
                Read(j, key, *digest);
                // An empty digest is accepted here; CheckFile later lets such a file through with
                // a warning. The song number in the message is the count of songs already stored,
                // which is this entry's zero-based index.
                if (!digest->empty() && !Korvalin::Content::ContentDigest::IsDigest(*digest))
                    throw std::runtime_error("catalog: song " + std::to_string(factory->_songs.size()) + ": " + key +
                                             " is not 64 hex digits");
            }
            if (auto it = j.find("rewards"); it != j.end()) {
                // A given list replaces the record's default rewards instead of extending them; an
                // empty list leaves the song paying zero.
                song->_rewards.clear();
                for (const auto& r : *it) {
                    SongReward reward;
                    Read(r, "gem", reward._gem);
                    Read(r, "exp", reward._exp);
                    song->_rewards.push_back(reward);
                }
            }
            factory->_songs.push_back(std::move(song));
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error("catalog: song " + std::to_string(factory->_songs.size()) + ": " + e.what());
        }
    }
    return factory;
}

std::unique_ptr<SongsFactory> SongsFactory::FromFile(const std::string& path) {
    engine::FileBytes read = engine::Files::Read(path);
    if (!read) {
        engine::Log::Error("catalog: cannot read " + read.message);
        return nullptr;
    }
    try {
        return FromJson(std::string(read.bytes.begin(), read.bytes.end()));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(e.what()) + " (" + path + ")");
        return nullptr;
    }
}

// Assigning destroys the catalog held before, so raw SongConfig pointers obtained from it must not
// be used after this call.
void SongsFactory::Register(std::unique_ptr<SongsFactory> factory) {
    Stored() = std::move(factory);
    if (Stored()) Stored()->Init();
}

SongConfig* SongsFactory::GetSong(int32_t id) const {
    for (const auto& s : _songs)
        if (s->ID() == id) return s.get();
    return _songs.empty() ? nullptr : _songs.front().get();
}

SongConfig* SongsFactory::GetSongByName(const std::string& name) const {
    for (const auto& s : _songs)
        if (s->SongName() == name) return s.get();
    return nullptr;
}

// GetSong falls back to the first entry, so an unknown id pays that song's reward; zero for lack
// of a song comes only from an empty catalog.
SongReward SongsFactory::GetSongReward(int32_t id, int32_t star) const {
    const SongConfig* song = GetSong(id);
    return song ? song->GetSongReward(star) : SongReward{};
}

SongsFactory* SongsFactory::EnsureLoaded() {
    if (Instance()) return Instance();
    auto bytes = engine::AppPaths::ReadAsset("catalog/songs.json");
    if (!bytes) {
        engine::Log::Error("catalog: cannot read catalog/songs.json in " + engine::AppPaths::AssetsDir().string());
        return nullptr;
    }
    try {
        Register(FromJson(std::string(bytes->begin(), bytes->end())));
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return nullptr;
    }
    return Instance();
}

namespace {

// Mismatch returns an empty string when the bytes match, otherwise the reason. `error` may be null
// and is written only on failure.
bool CheckFile(const SongConfig& song, std::span<const uint8_t> bytes, const std::string& digest, const char* what,
               const std::string& file, std::string* error) {
    if (digest.empty()) {
        engine::Log::Warning("catalog: the " + std::string(what) + " of \"" + song.SongName() + "\" (" + file +
                             ") has no digest in the catalog and is not checked");
        return true;
    }
    const std::string why = Korvalin::Content::ContentDigest::Mismatch(bytes, digest);
    if (why.empty()) return true;
    if (error)
        *error = "the " + std::string(what) + " of \"" + song.SongName() + "\" (" + file +
                 ") is damaged and is not played: " + why;
    return false;
}

}  // namespace

bool SongConfig::CheckContent(std::span<const uint8_t> bytes, std::string* error) const {
    return CheckFile(*this, bytes, _songBinarySha256, "content", _songBinaryName, error);
}

bool SongConfig::CheckAudio(std::span<const uint8_t> bytes, std::string* error) const {
    return CheckFile(*this, bytes, _fileSongSha256, "audio", _fileSongName, error);
}

void SongConfig::StartAudioDecode() const {
    // Does nothing when a clip exists, a decode is pending or an earlier attempt failed, so
    // repeated calls are harmless. Songs that are not default are never read from the assets.
    if (_audio || m_audioTried || m_audioLoader || !_isDefault) return;
    auto bytes = engine::AppPaths::ReadAsset("songs/" + _fileSongName);
    if (!bytes) {
        m_audioTried = true;
        engine::Log::Error("catalog: the audio of \"" + _songName + "\" (songs/" + _fileSongName + ") cannot be read");
        return;
    }
    // The catalog outlives every decode it starts (the factory's songs live as long as the run).
    m_audioLoader = engine::AudioClipLoader::Start(std::move(*bytes), _fileSongName,
                                                   [this](std::span<const uint8_t> b, std::string* why) {
                                                       if (CheckAudio(b, why)) return true;
                                                       *why = "catalog: " + *why;
                                                       return false;
                                                   });
}

// Also false when the loader has finished but Audio has not yet collected its clip.
bool SongConfig::AudioDecoding() const { return m_audioLoader && !m_audioLoader->isDone(); }

// Blocks until the decode ends, starting one if needed. A failure is remembered in m_audioTried,
// so later calls return null at once without reading the file again.
std::shared_ptr<engine::AudioClip> SongConfig::Audio() const {
    if (_audio || (m_audioTried && !m_audioLoader) || !_isDefault) return _audio;
    StartAudioDecode();
    if (!m_audioLoader) return _audio;
    m_audioLoader->Wait();
    m_audioTried = true;
    _audio = m_audioLoader->clip();
    // The error must be taken before the loader is reset. Digest failures already carry the
    // "catalog: " prefix from the check callback, so only other errors get it added here.
    if (const std::string why = m_audioLoader->error(); !_audio)
        engine::Log::Error(why.rfind("catalog: ", 0) == 0 ? why : "catalog: songs/" + _fileSongName + ": " + why);
    m_audioLoader.reset();
    return _audio;
}

SongConfig* SongsFactory::GetNextSong(int32_t idCurrent) const {
    return GetNextSong(idCurrent, UserDataHelper::UserData(), engine::CurrentWorld().Get<FactoryState>().rng);
}

// Tries three choices in order: a song the player has no entry for and could obtain now, then a
// song in the record without stars other than the current one, then a random one from the record.
SongConfig* SongsFactory::GetNextSong(int32_t idCurrent, const UserData& user, std::mt19937& rng) const {
    for (const auto& song : _songs) {
        if (user.GetSongInfo(song->ID())) continue;
        const UnlockByType kind = song->UnlockType();
        // Level songs are never proposed here. A Gem song needs its full price in hand: with 50
        // gems, one costing 50 qualifies and one costing 51 is passed over.
        if (kind == UnlockByType::Free || kind == UnlockByType::WatchVideo ||
            (kind == UnlockByType::Gem && song->ValueUnlock() <= user.Gem()))
            return song.get();
    }
    const auto& played = user.ListSongs();
    for (const auto& info : played)
        if (info && info->star <= 0 && info->Id != idCurrent) return GetSong(info->Id);
    // Must precede the draw, since size() - 1 would wrap around on an empty list.
    if (played.empty()) return GetSong(0);
    // Both bounds are inclusive. The current song is not excluded, so it can be drawn again.
    std::uniform_int_distribution<size_t> pick(0, played.size() - 1);
    const auto& chosen = played[pick(rng)];
    return GetSong(chosen ? chosen->Id : 0);
}

// Can be called again with another base, as each address is rebuilt from the catalog's own.
// Trailing slashes are dropped first: base "host/a//" and file "b.bin" give "host/a/b.bin".
void SongsFactory::SetContentUrl(const std::string& contentUrl) {
    std::string base = contentUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    for (auto& song : _songs) {
        const std::string& own = song->_urlDownloadCatalog;
        if (own.empty() || own.find("://") != std::string::npos) continue;
        song->_urlDownload = base + "/" + own;
    }
}
