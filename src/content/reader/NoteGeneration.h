#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "content/reader/Difficulty.h"
#include "content/reader/NoteData.h"

namespace Korvalin::Data {

// The entry point from stored content to notes: decrypts, parses and generates in one call.
class NoteGeneration {
public:
    using NotesCallback = std::function<void(std::vector<NoteData> notes)>;
    using ErrorCallback = std::function<void(const std::string& error)>;

    // `data` is the stored (encrypted) content. Decryption errors (Content::DecryptionError)
    // and parse errors (MidiLoadError) are not caught and reach the caller; empty content
    // reports "MIDI file is empty" to errorLog. Either callback may be empty.
    static void LoadFileContent(std::span<const std::uint8_t> data, Difficulty difficulty,
                                const NotesCallback& callbackNoteData, const ErrorCallback& errorLog);
};

}  // namespace Korvalin::Data
