/*
 * Turns stored content into notes in one call: the bytes are decrypted first, then the plain bytes
 * go to a ContentNoteGenerator, whose notes or error text come back through the two callbacks.
 */
#include "content/reader/NoteGeneration.h"

#include "content/reader/ContentNoteGenerator.h"
#include "content/reader/CryptoHelper.h"

namespace Korvalin::Data {

void NoteGeneration::LoadFileContent(std::span<const std::uint8_t> data, Difficulty difficulty,
                                     const NotesCallback& callbackNoteData, const ErrorCallback& errorLog) {
    const std::vector<std::uint8_t> plain = Content::CryptoHelper::DeCryptContentFile(data);
    ContentNoteGenerator generator;
    generator.GenerateNotes(
        plain, difficulty, nullptr,
        [&](std::vector<NoteData> notes) {
            // Tested first because calling an empty std::function throws std::bad_function_call.
            if (callbackNoteData) callbackNoteData(std::move(notes));
        },
        [&](const std::string& error) {
            if (errorLog) errorLog(error);
        });
}

}  // namespace Korvalin::Data
