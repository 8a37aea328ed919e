#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/reader/Difficulty.h"
#include "content/reader/NoteData.h"

namespace Korvalin::Synth::BinaryContent {
class BinaryContentFile;
}

namespace Korvalin::Data {

// Turns a decrypted content file into the notes of one difficulty: each difficulty's notes
// sit in a band of keys; a note-on and the note-off that closes it make one note. Holds no
// state between calls; the caller makes one for a call and drops it after.
class ContentNoteGenerator {
public:
    using ProgressCallback = std::function<void(float progress, const std::vector<NoteData>& notes)>;
    using CompleteCallback = std::function<void(std::vector<NoteData> notes)>;
    using ErrorCallback = std::function<void(const std::string& error)>;
    using WarningHandler = std::function<void(std::string_view message)>;

    // Each difficulty's band of keys, bounds included, indexed by the Difficulty value.
    static constexpr std::array<std::uint8_t, 5> lowestNotes{60, 72, 84, 96, 120};
    static constexpr std::array<std::uint8_t, 5> highestNotes{64, 76, 88, 102, 124};

    // Parses `source` (a plain SMF) and delivers its notes of `difficulty` through the
    // callbacks, any of which may be empty. Parse failures (MidiLoadError) are not caught.
    void GenerateNotes(std::span<const std::uint8_t> source, Difficulty difficulty, const ProgressCallback& OnProgress,
                       const CompleteCallback& OnComplete, const ErrorCallback& OnError);

    // The notes of `difficulty` in an already parsed file (combines its tracks and sets its
    // tempo from the first tempo event). Empty when the file has 0 ticks per quarter note.
    static std::vector<NoteData> NotesFromFile(Synth::BinaryContent::BinaryContentFile& file, Difficulty difficulty);

    // The difficulty whose band holds the key; Easy for keys outside every band.
    static Difficulty GetSuitableDifficulty(std::uint8_t note);

    // Where the generator's one warning goes (empty content). The library itself never
    // logs; the game routes this to its log. Safe from any thread.
    static void SetWarningHandler(WarningHandler handler);
};

}  // namespace Korvalin::Data
