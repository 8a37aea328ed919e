// libFuzzer target: the whole load path, decrypt + parse + generate. The input is tried
// as stored content (almost always refused by the padding check) and, encrypted with the
// library's key, as the plain SMF inside stored content, so that mutations reach the parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "content/reader/CryptoHelper.h"
#include "content/reader/DecryptionError.h"
#include "content/reader/MidiLoadError.h"
#include "content/reader/NoteGeneration.h"

namespace {

using namespace Korvalin;

// Runs the game's entry point; returns whether it delivered notes.
bool Load(std::span<const std::uint8_t> stored, Data::Difficulty difficulty, std::size_t& count) {
    bool delivered = false;
    try {
        Data::NoteGeneration::LoadFileContent(
            stored, difficulty,
            [&](const std::vector<Data::NoteData>& notes) {
                delivered = true;
                count = notes.size();
            },
            [&](const std::string& error) { fuzzcheck::Require(!error.empty(), "error texts are not empty"); });
    } catch (const Content::DecryptionError&) {
    } catch (const Synth::BinaryContent::MidiLoadError& e) {
        fuzzcheck::Require(e.InnerException() != nullptr, "a load failure carries its cause");
    }
    return delivered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    std::size_t ignored = 0;
    Load(input, Data::Difficulty::Easy, ignored);

    const std::vector<std::uint8_t> stored = Content::CryptoHelper::EnCryptContentFile(input);
    fuzzcheck::Require(
        Content::CryptoHelper::DeCryptContentFile(stored) == std::vector<std::uint8_t>(input.begin(), input.end()),
        "decryption inverts encryption");
    for (int d = 0; d < 5; ++d) {
        std::size_t count = 0;
        if (!Load(stored, static_cast<Data::Difficulty>(d), count)) continue;
        // The same notes as generating from the plain bytes directly.
        Synth::BinaryContent::BinaryContentFile file(input);
        fuzzcheck::Require(
            Data::ContentNoteGenerator::NotesFromFile(file, static_cast<Data::Difficulty>(d)).size() == count,
            "stored and plain content give the same notes");
    }
    return 0;
}
