/*
 * Checks how MIDI bytes become game notes: which events make a note, when it starts, how long it
 * lasts, and its lane, difficulty and place in the list. Songs are built in memory from events
 * that begin with a delta time in ticks, so positions are running sums. The timing and pairing
 * cases go through Generate, which turns the callback interface into a returned list. Later cases
 * call the generator directly to watch callbacks, warnings and exceptions, and the last adds the
 * decryption that stored content needs first.
 */
#include "content/reader/ContentNoteGenerator.h"

#include <gtest/gtest.h>

#include <optional>

#include "SmfBuilder.h"
#include "content/reader/CryptoHelper.h"
#include "content/reader/DecryptionError.h"
#include "content/reader/MidiLoadError.h"
#include "content/reader/NoteDataType.h"
#include "content/reader/NoteGeneration.h"

namespace {

using namespace Korvalin::Data;
using smf::Bytes;

// Relies on GenerateNotes calling back before it returns, since the lambdas write to locals that
// are read straight afterwards. The optional tells a completion with no notes from no completion
// at all; the latter fails the test but still returns an empty list.
std::vector<NoteData> Generate(const Bytes& source, Difficulty difficulty = Difficulty::Easy) {
    std::optional<std::vector<NoteData>> result;
    ContentNoteGenerator generator;
    generator.GenerateNotes(
        source, difficulty, nullptr, [&](std::vector<NoteData> notes) { result = std::move(notes); },
        [&](const std::string& error) { ADD_FAILURE() << error; });
    EXPECT_TRUE(result.has_value());
    return result.value_or(std::vector<NoteData>{});
}

TEST(NoteData, NewRecordIsATapOnLaneZeroAtTimeZero) {
    NoteData note;
    EXPECT_EQ(note.timeAppear, 0.0f);
    EXPECT_EQ(note.duration, 0.0f);
    EXPECT_EQ(note.stringIndex, 0);
    EXPECT_EQ(note.type, static_cast<int>(NoteDataType::Single));
    EXPECT_FALSE(note.isSlash);
    EXPECT_FALSE(note.isShake);
    EXPECT_EQ(note.numberNoteID, 0);
    EXPECT_EQ(static_cast<int>(Difficulty::NUM_TYPE), 5);
}

TEST(ContentNoteGenerator, KeysBelongToTheirBands) {
    struct Case {
        int key;
        Difficulty difficulty;
    };
    // Easy doubles as the fallback: 65 is one past the SuperEasy key 64 and 103 one past the
    // Advanced key 102, and both give Easy. 200 is beyond the MIDI range of 0 to 127 but fits the
    // byte parameter, so it needs an answer too.
    for (auto c : {Case{61, Difficulty::SuperEasy}, Case{48, Difficulty::Easy}, Case{100, Difficulty::Advanced},
                   Case{60, Difficulty::SuperEasy}, Case{64, Difficulty::SuperEasy}, Case{65, Difficulty::Easy},
                   Case{76, Difficulty::Easy}, Case{84, Difficulty::Normal}, Case{102, Difficulty::Advanced},
                   Case{103, Difficulty::Easy}, Case{124, Difficulty::SuperHard}, Case{127, Difficulty::Easy},
                   Case{200, Difficulty::Easy}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ContentNoteGenerator::GetSuitableDifficulty(static_cast<std::uint8_t>(c.key)), c.difficulty);
    }
}

TEST(ContentNoteGenerator, TimesTapsAndLongNotes) {
    // 500000 us per quarter at 480 ticks: tick 960 is 1 s. 86 ticks is a tap, 87 a long note.
    const Bytes data = smf::File({smf::Concat({smf::On(960, 72), smf::Off(86, 72), smf::On(0, 73), smf::Off(87, 73),
                                               smf::On(0, 61), smf::Off(200, 61), smf::On(0, 48), smf::Off(10, 48)})});
    const auto notes = Generate(data);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_FLOAT_EQ(notes[0].timeAppear, 1.0f);
    // A tap drops its measured length: 86 ticks are reported as 0, not as about 0.09 s.
    EXPECT_EQ(notes[0].duration, 0.0f);
    EXPECT_EQ(notes[0].type, 0);
    EXPECT_EQ(notes[0].nodeID, 72);
    EXPECT_EQ(notes[0].stringIndex, 0);
    EXPECT_FLOAT_EQ(notes[1].duration, 87.0f * 0.5f / 480.0f);
    EXPECT_EQ(notes[1].type, 1);
    EXPECT_EQ(notes[1].stringIndex, 1);
    EXPECT_EQ(notes[2].nodeID, 48);  // outside every band: Easy
    EXPECT_EQ(notes[2].stringIndex, 0);
    // Numbers run over the kept notes. Key 61 is left out for Easy without using one up, so 48
    // gets 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(notes[i].noteOrder, i);

    const auto superEasy = Generate(data, Difficulty::SuperEasy);
    ASSERT_EQ(superEasy.size(), 1u);
    EXPECT_EQ(superEasy[0].stringIndex, 1);
    EXPECT_EQ(superEasy[0].noteOrder, 0);
}

TEST(ContentNoteGenerator, ListsNotesInTheOrderTheyEnd) {
    // A long 72 from tick 0 to 400; a 73 from 100 to 150; two 74s opened at 500 and 510
    // and closed at 600 and 700: the first note-off closes the later note-on.
    const Bytes data =
        smf::File({smf::Concat({smf::On(0, 72), smf::On(100, 73), smf::Off(50, 73), smf::Off(250, 72), smf::On(100, 74),
                                smf::On(10, 74), smf::Off(90, 74), smf::Off(100, 74), smf::Off(10, 75)})});
    // Five note-offs give four notes, because the last one, for 75, has no open note-on. For the
    // doubled 74, the off at 600 ends the on at 510 (90 ticks) and the off at 700 ends the on at
    // 500 (200 ticks).
    const auto notes = Generate(data);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].nodeID, 73);
    EXPECT_EQ(notes[1].nodeID, 72);
    const float secondsPerTick = 0.5f / 480.0f;
    EXPECT_FLOAT_EQ(notes[2].timeAppear, 510 * secondsPerTick);
    EXPECT_FLOAT_EQ(notes[2].duration, 90 * secondsPerTick);
    EXPECT_FLOAT_EQ(notes[3].timeAppear, 500 * secondsPerTick);
    EXPECT_FLOAT_EQ(notes[3].duration, 200 * secondsPerTick);
}

// In ticks: 61 and 72 open at 0, the raw bytes (delta 10, note-on, key 61, velocity 0) close 61 at
// 10, where 61 opens again, 72 closes at 20 and 74 opens at 25. The second 61 and the 74 stay
// open.
TEST(ContentNoteGenerator, NoteOffsOfOtherBandsStillCloseTheirNoteOns) {
    // Velocity-0 note-ons close notes too; an unclosed note-on makes nothing.
    const Bytes data = smf::File({smf::Concat(
        {smf::On(0, 61), smf::On(0, 72), {0x0A, 0x90, 61, 0x00}, smf::On(0, 61), smf::Off(10, 72), smf::On(5, 74)})});
    const auto notes = Generate(data);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].nodeID, 72);
    EXPECT_EQ(Generate(data, Difficulty::SuperEasy).size(), 1u);
}

TEST(ContentNoteGenerator, TheFirstTempoTimesTheWholeSong) {
    const Bytes noTempo = smf::File({smf::Concat({smf::On(480, 72), smf::Off(10, 72)})});
    EXPECT_FLOAT_EQ(Generate(noTempo)[0].timeAppear, 0.5f);

    // The tempo track comes first; the second tempo event has no effect.
    const Bytes twoTempos = smf::File({smf::Concat({smf::Tempo(0, 1000000), smf::Tempo(240, 250000)}),
                                       smf::Concat({smf::On(480, 72), smf::Off(480, 72)})});
    // At 1000000 us per quarter, tick 480 is 1 s. Had the change at tick 240 counted, the note
    // would start at 0.5 + 0.125 = 0.625 s and last 0.25 s.
    const auto notes = Generate(twoTempos);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_FLOAT_EQ(notes[0].timeAppear, 1.0f);
    EXPECT_FLOAT_EQ(notes[0].duration, 1.0f);

    // With a tempo of 0 a tick lasts no time, so even a 480-tick note has a length of 0 s and
    // comes out as a tap.
    const Bytes zeroTempo = smf::File({smf::Concat({smf::Tempo(0, 0), smf::On(480, 72), smf::Off(480, 72)})});
    const auto still = Generate(zeroTempo);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].timeAppear, 0.0f);
    EXPECT_EQ(still[0].duration, 0.0f);
    EXPECT_EQ(still[0].type, 0);
}

TEST(ContentNoteGenerator, NotesAcrossTracksFollowTheCombinedOrder) {
    // Note-on in one track, note-off in another: keys are matched whatever the track.
    const Bytes data =
        smf::File({smf::Concat({smf::On(100, 72), smf::On(0, 73)}), smf::Concat({smf::Off(300, 73), smf::Off(0, 72)})});
    // Deltas restart in each track, so both note-ons fall on tick 100 and both note-offs on tick
    // 300. With equal end ticks, the order of the note-offs puts 73 first.
    const auto notes = Generate(data);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].nodeID, 73);
    EXPECT_FLOAT_EQ(notes[1].duration, 200 * 0.5f / 480.0f);
}

TEST(ContentNoteGenerator, ReportsEmptyAndUntimedContent) {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // The handler belongs to the class, not to one generator, and captures a local by reference,
    // so it must be cleared before the test ends.
    ContentNoteGenerator::SetWarningHandler([&](std::string_view message) { warnings.emplace_back(message); });
    bool completed = false;
    ContentNoteGenerator generator;
    auto collect = [&](const std::string& error) { errors.push_back(error); };
    generator.GenerateNotes(
        {}, Difficulty::Easy, nullptr, [&](const std::vector<NoteData>&) { completed = true; }, collect);
    // Null callbacks are accepted: this call shows up as the second warning, while errors keeps
    // its single entry.
    generator.GenerateNotes({}, Difficulty::Easy, nullptr, nullptr, nullptr);
    ContentNoteGenerator::SetWarningHandler(nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"MIDI file is empty"}));
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings.at(0), "Trying to parse note data from empty MIDI content, stopping progress...");

    errors.clear();
    generator.GenerateNotes(
        smf::File({smf::Concat({smf::On(0, 72), smf::Off(10, 72)})}, 0), Difficulty::Easy, nullptr,
        [&](const std::vector<NoteData>&) { completed = true; }, collect);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(completed);

    // Parse failures are not caught.
    EXPECT_THROW(generator.GenerateNotes(Bytes{'M', 'T', 'h', 'x'}, Difficulty::Easy, nullptr, nullptr, collect),
                 Korvalin::Synth::BinaryContent::MidiLoadError);
}

// Both callbacks append to one vector, so the comparison fixes their order too: a single progress
// report of 1 that already carries the full list, then completion.
TEST(ContentNoteGenerator, ProgressThenCompletion) {
    std::vector<std::string> calls;
    ContentNoteGenerator generator;
    generator.GenerateNotes(
        smf::File({smf::Concat({smf::On(0, 72), smf::Off(10, 72)})}), Difficulty::Easy,
        [&](float progress, const std::vector<NoteData>& notes) {
            calls.push_back("progress " + std::to_string(progress) + " " + std::to_string(notes.size()));
        },
        [&](const std::vector<NoteData>& notes) { calls.push_back("complete " + std::to_string(notes.size())); },
        nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"progress 1.000000 1", "complete 1"}));
}

TEST(NoteGeneration, LoadsStoredContent) {
    const Bytes plain = smf::File({smf::Tempo(0, 500000), smf::Concat({smf::On(960, 72), smf::Off(100, 72)})});
    const Bytes stored = Korvalin::Content::CryptoHelper::EnCryptContentFile(plain);
    std::vector<NoteData> loaded;
    NoteGeneration::LoadFileContent(
        stored, Difficulty::Easy, [&](std::vector<NoteData> notes) { loaded = std::move(notes); },
        [](const std::string& error) { ADD_FAILURE() << error; });
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_FLOAT_EQ(loaded[0].timeAppear, 1.0f);
    NoteGeneration::LoadFileContent(stored, Difficulty::Easy, nullptr, nullptr);

    // Decryption failures leave as exceptions, not through the error callback. One byte less
    // breaks the 16-byte block length.
    EXPECT_THROW(
        NoteGeneration::LoadFileContent(Bytes(stored.begin(), stored.end() - 1), Difficulty::Easy, nullptr, nullptr),
        Korvalin::Content::DecryptionError);
    EXPECT_THROW(NoteGeneration::LoadFileContent({}, Difficulty::Easy, nullptr, nullptr),
                 Korvalin::Content::DecryptionError);
    // Encrypted empty content decrypts to nothing and is reported, not thrown.
    std::string error;
    // Encrypting nothing still yields one block of padding, so decryption succeeds and the
    // generator's own empty check answers, unlike for the bare {} above.
    NoteGeneration::LoadFileContent(Korvalin::Content::CryptoHelper::EnCryptContentFile({}), Difficulty::Easy, nullptr,
                                    [&](const std::string& text) { error = text; });
    EXPECT_EQ(error, "MIDI file is empty");
}

}  // namespace
