/*
 * Checks that song files are compared with the SHA-256 digests in the catalog and that a damaged
 * file is refused with a readable message. The first tests cover the digest helper itself and
 * every shipped song. DamagedSongTest then copies the catalog and one song into a temporary
 * folder, points the engine's asset and data paths there and damages a file before the song is
 * loaded. Catalog, game data and paths are static state, so Fresh and TearDown have to clear them
 * around each case.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/scenes/GameLaunch.h"
#include "content/SongsFactory.h"
#include "engine/audio/AudioClip.h"
#include "content/reader/ContentDigest.h"
#include "engine/core/Log.h"
#include "engine/storage/AppPaths.h"
#include "progress/GameDataManager.h"
#include "progress/UserDataHelper.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/TestDataDir.h"

namespace {

namespace fs = std::filesystem;
using Korvalin::Content::ContentDigest;

const fs::path kAssets = STRUMLINE_TEST_ASSETS_DIR;

// Read in binary mode so that the bytes match what the digest was made from. A file that cannot be
// opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ContentDigest, HashesAndComparesInEitherCase) {
    const std::string abc = "abc";
    const std::vector<uint8_t> bytes(abc.begin(), abc.end());
    // The published SHA-256 test value for the text abc, so the hash is checked against the
    // standard and not against itself.
    const std::string known = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(ContentDigest::Sha256Hex(bytes), known);
    // An empty string means a match; otherwise the returned text says what differs.
    EXPECT_EQ(ContentDigest::Mismatch(bytes, known), "");
    std::string upper = known;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    EXPECT_EQ(ContentDigest::Mismatch(bytes, upper), "");
    std::string off = known;
    // Changes one digit to another valid one, so the digest is still well formed and only the
    // comparison can fail.
    off[10] = off[10] == '0' ? '1' : '0';
    EXPECT_NE(ContentDigest::Mismatch(bytes, off).find("where the catalog expects"), std::string::npos);
    EXPECT_NE(ContentDigest::Mismatch(bytes, known.substr(1)), "");
    // The length is right at 64 characters, but g is not a hexadecimal digit.
    EXPECT_FALSE(ContentDigest::IsDigest(known.substr(0, 63) + "g"));
    // A malformed digest makes loading the whole catalog fail, instead of passing as an entry
    // without one.
    EXPECT_THROW(SongsFactory::FromJson(R"({"songs":[{"id":1,"songBinarySha256":"abc"}]})"), std::runtime_error);
}

// The pipeline step that writes the digests must have run for every shipped file.
TEST(ContentDigest, EveryShippedSongFileMatchesTheCatalog) {
    auto catalog = SongsFactory::FromFile((kAssets / "catalog/songs.json").string());
    ASSERT_TRUE(catalog);
    for (const auto& song : catalog->Songs()) {
        SCOPED_TRACE(song->SongName());
        // An entry without a digest must fail here, so that a song nobody hashed does not go
        // unnoticed.
        ASSERT_FALSE(song->SongBinarySha256().empty());
        ASSERT_FALSE(song->FileSongSha256().empty());
        std::string why;
        EXPECT_TRUE(song->CheckContent(ReadBytes(kAssets / "songs" / song->SongBinaryName()), &why)) << why;
        EXPECT_TRUE(song->CheckAudio(ReadBytes(kAssets / "songs" / song->FileSongName()), &why)) << why;
    }
}

// A copy of the shipped catalog and Ember's files, damaged one way per case.
class DamagedSongTest : public testing::Test {
protected:
    // A clean copy; the next call starts over.
    void Fresh() {
        // The catalog and the previous case's song are dropped first, so that nothing loaded from
        // the old files is reused.
        SongsFactory::Register(nullptr);
        GameDataManager::Reset();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_root = TestTempBase() / ("strumline-integrity-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "assets/catalog");
        fs::create_directories(m_root / "assets/songs");
        fs::create_directories(m_root / "data");
        fs::copy_file(kAssets / "catalog/songs.json", m_root / "assets/catalog/songs.json");
        for (const char* f : {"ember.bin", "ember.mp3"})
            fs::copy_file(kAssets / "songs" / f, m_root / "assets/songs" / f);
        engine::Log::SetConsole(false);
        engine::AppPaths::SetAssetsDir(m_root / "assets");
        engine::AppPaths::SetDataDir(m_root / "data");
        SongsFactory::Register(nullptr);
    }
    void TearDown() override {
        SongsFactory::Register(nullptr);
        GameDataManager::Reset();
        UserDataHelper::Unload();
        engine::PlayerPrefs::Reset();
        engine::AppPaths::Reset();
        fs::remove_all(m_root);
    }
    // The file is edited in memory and written back whole. Truncating matters when the edit
    // shortens it, as the old tail would otherwise remain.
    void Change(const char* file, const std::function<void(std::vector<uint8_t>&)>& edit) {
        const fs::path path = m_root / "assets/songs" / file;
        auto bytes = ReadBytes(path);
        edit(bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path m_root;
};

TEST_F(DamagedSongTest, ABitFlippedChartOrACutAudioFileIsRefusedWithAClearMessage) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(std::vector<uint8_t>&)> edit;
        const char* message;  // empty: the song plays
    };
    // The flipped bit leaves the chart's size unchanged, while the cut keeps the first two thirds
    // of the audio. The intact case proves that the copied setup itself can be played.
    const Case cases[] = {
        {"intact", "ember.bin", [](auto&) {}, ""},
        {"one bit flipped in the chart", "ember.bin", [](auto& b) { b[b.size() / 2] ^= 0x04; },
         "the content of \"Ember\" (ember.bin) is damaged and is not played"},
        {"the audio cut short", "ember.mp3", [](auto& b) { b.resize(b.size() * 2 / 3); },
         "the audio of \"Ember\" (ember.mp3) is damaged and is not played"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // The damage has to be done before PrepareSong, which reads and checks the files.
        Change(c.file, c.edit);
        std::string why;
        const bool ok = GameLaunch::PrepareSong("Ember", &why);
        if (!*c.message) {
            EXPECT_TRUE(ok) << why;
            EXPECT_FALSE(GameDataManager::FileBinalys().empty());
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(why.find(c.message), std::string::npos) << why;
            EXPECT_NE(why.find("SHA-256"), std::string::npos) << why;
            // After a refusal no chart may remain in the game data, or the level could start with
            // damaged content.
            EXPECT_TRUE(GameDataManager::FileBinalys().empty());
        }
    }
}

// The built-in song decodes on a worker from StartAudioDecode; Audio() hands over its clip
// (waiting when asked early), and a damaged file is still refused with the same message.
TEST_F(DamagedSongTest, TheBuiltInSongDecodesOnAWorkerAndADamagedOneIsRefused) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "intact");
        Fresh();
        if (cut) Change("ember.mp3", [](auto& b) { b.resize(b.size() * 2 / 3); });
        std::vector<std::string> errors;
        // Only errors are collected, so ordinary log lines do not affect the count below.
        const int listener = engine::Log::AddListener([&errors](engine::Log::Level level, const std::string& text) {
            if (level == engine::Log::Level::Error) errors.push_back(text);
        });
        SongsFactory* songs = SongsFactory::EnsureLoaded();
        ASSERT_NE(songs, nullptr);
        SongConfig* ember = songs->GetSongByName("Ember");
        ASSERT_NE(ember, nullptr);
        ember->StartAudioDecode();
        // Asked for straight after the start, so this call may have to wait for the worker. Once
        // it returns, decoding is over, whether or not it succeeded.
        const auto clip = ember->Audio();
        EXPECT_FALSE(ember->AudioDecoding());
        ember->StartAudioDecode();  // once: nothing starts again
        EXPECT_FALSE(ember->AudioDecoding());
        // The finished result is kept: asking again returns the same clip, or null again for the
        // damaged file.
        EXPECT_EQ(ember->Audio(), clip);
        if (cut) {
            EXPECT_EQ(clip, nullptr);
            // One error although the audio was requested twice and decoding started twice, so a
            // refusal is reported once per song.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].rfind("catalog: the audio of \"Ember\" (ember.mp3) is damaged and is not played", 0),
                      0u)
                << errors[0];
        } else {
            ASSERT_NE(clip, nullptr);
            // A length of more than a minute shows that the song was decoded as a whole and not
            // just its beginning.
            EXPECT_GT(clip->length(), 60.f);
            EXPECT_TRUE(errors.empty());
        }
        // The listener refers to a list that lives for one round of the loop, so it is removed
        // before the round ends.
        engine::Log::RemoveListener(listener);
    }
}

}  // namespace
