/*
 * Checks a parsed file in stages that build on each other. The pass over the tracks verifies the
 * running ticks and counts the events; that count then fixes the size of the combined track and
 * bounds the note list generated for each difficulty. The first broken rule ends the process.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "content/reader/BinaryContentFile.h"
#include "content/reader/ContentNoteGenerator.h"

// Properties every parsed file and every generated list must have; a broken one aborts,
// which libFuzzer reports as a crash with the input that caused it.
namespace fuzzcheck {

// Calls abort directly, unlike assert, so the checks still run in builds with NDEBUG.
inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

inline void CheckFile(Korvalin::Synth::BinaryContent::BinaryContentFile& file) {
    using namespace Korvalin;
    std::size_t eventCount = 0;
    for (const auto& track : file.tracks) {
        // Restarts for each track: deltas 10, 0, 5 must give 10, 10, 15.
        std::uint64_t tick = 0;
        for (const auto* event : track.midiEvents) {
            tick += event->deltaTime;
            Require(event->deltaTimeFromStart == tick, "deltaTimeFromStart is the running tick count");
        }
        eventCount += track.midiEvents.size();
    }
    const auto* combined = file.CombinedTrack();
    Require((combined != nullptr) == (file.tracks.size() >= 2), "combined exactly when there are two tracks");
    if (combined) {
        Require(combined->midiEvents.size() == eventCount, "the combined track holds every event");
        // The same running sum, but over sampleTime: 4, 0, 6 must give 4, 4, 10 and a totalTime of
        // 10. An empty combined track must have a totalTime of 0.
        std::uint64_t sum = 0;
        for (const auto* event : combined->midiEvents) {
            sum += event->sampleTime;
            Require(sum == event->deltaTimeFromStart, "combined sampleTime counts from the previous event");
        }
        Require(combined->totalTime == sum, "combined totalTime");
    }
    for (int d = 0; d < 5; ++d) {
        const auto difficulty = static_cast<Data::Difficulty>(d);
        const std::vector<Data::NoteData> notes = Data::ContentNoteGenerator::NotesFromFile(file, difficulty);
        // Integer division rounds down, so 7 events allow at most 3 notes.
        Require(notes.size() <= eventCount / 2, "a note needs two events");
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const auto& note = notes[i];
            Require(note.noteOrder == static_cast<int>(i), "noteOrder follows the list");
            Require(note.duration >= 0.0f && note.timeAppear >= 0.0f, "times are not negative");
            Require(note.type == (note.duration > 0.0f ? 1 : 0), "type follows duration");
            // For example, key 64 belongs in lane 4.
            Require(note.stringIndex == note.nodeID % 12, "lane from key");
            Require(
                Data::ContentNoteGenerator::GetSuitableDifficulty(static_cast<std::uint8_t>(note.nodeID)) == difficulty,
                "notes of the asked band only");
        }
    }
}

}  // namespace fuzzcheck
