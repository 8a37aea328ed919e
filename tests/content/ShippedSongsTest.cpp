#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/SongsFactory.h"
#include "content/reader/Difficulty.h"
#include "content/reader/NoteData.h"
#include "content/reader/NoteGeneration.h"
#include "engine/audio/AudioClip.h"

namespace {

using Korvalin::Data::Difficulty;
using Korvalin::Data::NoteData;
using Korvalin::Data::NoteGeneration;

const std::string kAssets = STRUMLINE_SHIPPED_ASSETS_DIR;

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A step of the spawner: one note, or two with equal times (a double tap).
struct Step {
    float time;
    float duration;
    int lanes;  // 1 left, 2 right, 3 both
    int count;
};

std::vector<Step> Steps(const std::vector<NoteData>& notes) {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const NoteData& n = notes[i];
        if (i + 1 < notes.size() && notes[i + 1].timeAppear == n.timeAppear) {
            steps.push_back({n.timeAppear, 0, (1 << n.stringIndex) | (1 << notes[i + 1].stringIndex), 2});
            ++i;
        } else {
            steps.push_back({n.timeAppear, n.duration, 1 << n.stringIndex, 1});
        }
    }
    return steps;
}

// The demo songs: every entry of the shipped catalog.
std::vector<std::shared_ptr<SongConfig>> DemoSongs() {
    auto catalog = SongsFactory::FromFile(kAssets + "/catalog/songs.json");
    std::vector<std::shared_ptr<SongConfig>> out;
    if (catalog) out = catalog->Songs();
    return out;
}

TEST(ShippedSongs, TheCatalogLeadsWithTheBuiltInFreeTutorialSong) {
    const auto songs = DemoSongs();
    ASSERT_GE(songs.size(), 4u);
    EXPECT_EQ(songs.front()->SongName(), "Ember");
    EXPECT_TRUE(songs.front()->IsDefault());
    EXPECT_EQ(songs.front()->UnlockType(), UnlockByType::Free);
    auto catalog = SongsFactory::FromFile(kAssets + "/catalog/songs.json");
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->Songs().front()->SongName(), "Ember");
}

// The game drops a single tap right after a hold, and any tap or pair while the hold's
// duration + 0.1 s runs down; the chart loader drops notes before 2.5 s or after the audio.
// The pipeline shapes every chart around these rules: this checks what it committed,
// read back through the game's own decryption and note generation.
TEST(ShippedSongs, EveryChartDecryptsAndLosesNoNoteToTheSpawnRules) {
    for (const auto& song : DemoSongs()) {
        SCOPED_TRACE(song->SongName());
        std::vector<NoteData> notes;
        std::string error;
        const auto content = ReadBytes(kAssets + "/songs/" + song->SongBinaryName());
        ASSERT_FALSE(content.empty());
        NoteGeneration::LoadFileContent(
            content, Difficulty::Easy, [&](std::vector<NoteData> list) { notes = std::move(list); },
            [&](const std::string& text) { error = text; });
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_GT(notes.size(), 50u);

        const auto audioBytes = ReadBytes(kAssets + "/songs/" + song->FileSongName());
        std::string audioError;
        const auto clip = engine::AudioClip::Decode(audioBytes, song->FileSongName(), &audioError);
        ASSERT_NE(clip, nullptr) << audioError;
        EXPECT_GE(clip->length(), 90.0f);
        EXPECT_LE(clip->length(), 180.0f);

        const std::vector<Step> steps = Steps(notes);
        ASSERT_FALSE(steps.empty());
        EXPECT_GE(steps.front().time, 2.5f);
        EXPECT_EQ(steps.back().duration, 0.0f) << "a chart that ends on a hold skips the first tap of a replay";
        EXPECT_LT(steps.back().time + 1.0f, clip->length());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            SCOPED_TRACE(testing::Message() << "step at " << s.time << " s");
            EXPECT_TRUE(s.lanes == 1 || s.lanes == 2 || s.lanes == 3) << "a lane other than 0 or 1";
            if (s.count == 2) {
                EXPECT_EQ(s.lanes, 3) << "a pair on one lane";
            }
            EXPECT_LT(s.time + s.duration + 1.0f, clip->length());
            if (i + 1 == steps.size()) continue;
            const Step& next = steps[i + 1];
            EXPECT_GE(next.time - s.time, 0.1f) << "two spawns within 0.1 s";
            if (s.duration > 0) {
                EXPECT_EQ(next.count, 2) << "the note after a hold must be a pair";
                EXPECT_GE(next.time, s.time + s.duration + 0.15f) << "a note inside a hold's window";
            }
        }
    }
}

}  // namespace
