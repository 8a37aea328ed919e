/*
 * Pairs note-ons with note-offs by key and keeps the notes whose key belongs to the wanted
 * difficulty, with ticks turned into seconds by one tempo. GenerateNotes parses the bytes, turns
 * away input it cannot time, and passes what NotesFromFile returns to the callbacks. NotesFromFile
 * changes the file it is given, setting its tempo and building its combined track. The warning
 * handler is the one mutable state shared between calls, so it sits behind a mutex.
 */
#include "content/reader/ContentNoteGenerator.h"

#include <memory>
#include <mutex>

#include "content/reader/BinaryContentFile.h"

namespace Korvalin::Data {

namespace {

using Synth::BinaryContent::BinaryContentEvent;
using Synth::BinaryContent::BinaryContentFile;
using Synth::BinaryContent::BinaryContentHelper;
using Synth::BinaryContent::BinaryContentTrack;

// Compared with raw ticks, before tempo or division apply: a note of 86 ticks is a tap, one of 87
// is held.
constexpr std::uint64_t kLongestTapTicks = 86;

// Built at compile time so that the lookup per note is one array read. Key 74 misses 60 to 64 and
// lands in 72 to 76, giving index 1; key 70 is in no band and keeps Easy, so NotesFromFile returns
// it among the Easy notes.
constexpr std::array<Difficulty, 256> MakeDifficultyTable() {
    std::array<Difficulty, 256> table{};
    for (int key = 0; key < 256; ++key) {
        table[key] = Difficulty::Easy;
        for (int i = 0; i < 5; ++i) {
            if (ContentNoteGenerator::lowestNotes[i] <= key && key <= ContentNoteGenerator::highestNotes[i]) {
                table[key] = static_cast<Difficulty>(i);
                break;
            }
        }
    }
    return table;
}
constexpr std::array<Difficulty, 256> kDifficultyOfKey = MakeDifficultyTable();

std::mutex& WarningMutex() {
    static std::mutex mutex;
    return mutex;
}
ContentNoteGenerator::WarningHandler& Warning() {
    static ContentNoteGenerator::WarningHandler handler;
    return handler;
}

void Warn(std::string_view message) {
    ContentNoteGenerator::WarningHandler handler;
    {
        std::lock_guard lock(WarningMutex());
        // Copied under the lock but called after its release, so a handler may itself call
        // SetWarningHandler without deadlock.
        handler = Warning();
    }
    if (handler) handler(message);
}

}  // namespace

void ContentNoteGenerator::SetWarningHandler(WarningHandler handler) {
    std::lock_guard lock(WarningMutex());
    Warning() = std::move(handler);
}

Difficulty ContentNoteGenerator::GetSuitableDifficulty(std::uint8_t note) { return kDifficultyOfKey[note]; }

void ContentNoteGenerator::GenerateNotes(std::span<const std::uint8_t> source, Difficulty difficulty,
                                         const ProgressCallback& OnProgress, const CompleteCallback& OnComplete,
                                         const ErrorCallback& OnError) {
    if (source.empty()) {
        Warn("Trying to parse note data from empty MIDI content, stopping progress...");
        if (OnError) OnError("MIDI file is empty");
        return;
    }
    BinaryContentFile file(source);
    // A zero division would make every time infinite or NaN: refuse it like empty content.
    if (file.MidiHeader().deltaTicksPerQuarterNote == 0) {
        if (OnError) OnError("MIDI file has 0 ticks per quarter note");
        return;
    }
    std::vector<NoteData> notes = NotesFromFile(file, difficulty);
    // Progress is reported once, complete, and must come before the move below, which gives the
    // vector away.
    if (OnProgress) OnProgress(1.0f, notes);
    if (OnComplete) OnComplete(std::move(notes));
}

std::vector<NoteData> ContentNoteGenerator::NotesFromFile(BinaryContentFile& file, Difficulty difficulty) {
    using ChannelKind = BinaryContentHelper::MidiChannelEvent;
    using MetaKind = BinaryContentHelper::MidiMetaEvent;

    std::vector<NoteData> notes;
    if (file.MidiHeader().deltaTicksPerQuarterNote == 0) return notes;

    // One tempo for the whole song: the first tempo event in track order.
    for (const BinaryContentTrack& track : file.tracks) {
        bool found = false;
        for (const BinaryContentEvent* event : track.midiEvents) {
            if (event->midiMetaEvent == MetaKind::Tempo && event->midiChannelEvent == ChannelKind::None) {
                // Without a tempo event the file keeps its default of 500000 microseconds, which
                // is 120 BPM.
                file.MicroSecondsPerQuarterNote(event->Parameters[0].AsNumber());
                found = true;
                break;
            }
        }
        if (found) break;
    }
    // At 500000 microseconds and 480 ticks per quarter note, a tick lasts 0.5 / 480, about 0.00104
    // seconds.
    const float secondsPerTick =
        static_cast<float>(file.MPQN) / 1000000.0f / static_cast<float>(file.MidiHeader().deltaTicksPerQuarterNote);

    // A single track is not combined; its own events are already in time order.
    const BinaryContentTrack* walked = file.CombinedTrack();
    if (!walked && !file.tracks.empty()) walked = &file.tracks.front();
    if (!walked) return notes;

    // Pending note-ons per key as linked stacks in one array: no allocation per note.
    struct Pending {
        std::uint64_t tick;
        // Index in `pending` of the note opened earlier on the same key, or -1 at the bottom of
        // the stack.
        std::int32_t below;
    };
    std::vector<Pending> pending;
    pending.reserve(walked->notesPlayed);
    std::array<std::int32_t, 256> top;
    top.fill(-1);
    notes.reserve(walked->notesPlayed);

    for (const BinaryContentEvent* event : walked->midiEvents) {
        if (event->midiMetaEvent != MetaKind::None) continue;
        const std::uint8_t key = event->parameter1;
        if (event->midiChannelEvent == ChannelKind::Note_On) {
            // Entries are never erased, so stored indices stay valid while the array grows.
            pending.push_back({event->deltaTimeFromStart, top[key]});
            top[key] = static_cast<std::int32_t>(pending.size() - 1);
        } else if (event->midiChannelEvent == ChannelKind::Note_Off) {
            // A note-off with nothing open on its key closes nothing.
            if (top[key] < 0) continue;
            // The latest open note closes first. With note-ons at 0 and 100 on one key, a note-off
            // at 150 closes the second with 50 ticks, and the first waits for the next note-off.
            const Pending opened = pending[static_cast<std::size_t>(top[key])];
            top[key] = opened.below;
            if (kDifficultyOfKey[key] != difficulty) continue;
            // The subtraction is unsigned and relies on the walked track being in time order.
            const std::uint64_t lengthTicks = event->deltaTimeFromStart - opened.tick;
            NoteData& note = notes.emplace_back();
            note.timeAppear = secondsPerTick * static_cast<float>(opened.tick);
            note.duration = lengthTicks > kLongestTapTicks ? secondsPerTick * static_cast<float>(lengthTicks) : 0.0f;
            note.type = note.duration > 0.0f ? 1 : 0;
            note.nodeID = key;
            // Each band starts at a multiple of 12, so this is the key's place in its band: 72
            // gives 0, 76 gives 4.
            note.stringIndex = key % 12;
            // Numbers follow the order in which notes close, not start: a note from 0 to 400 comes
            // after one from 100 to 200.
            note.noteOrder = static_cast<int>(notes.size() - 1);
        }
    }
    // Notes still open at the end of the track are dropped.
    return notes;
}

}  // namespace Korvalin::Data
