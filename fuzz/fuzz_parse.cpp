// libFuzzer target: the content file reader on raw bytes, then combining and generation.
#include <cstddef>
#include <cstdint>

#include "FuzzChecks.h"
#include "content/reader/MidiLoadError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Korvalin::Synth::BinaryContent;
    try {
        BinaryContentFile file(std::span<const std::uint8_t>(data, size));
        fuzzcheck::CheckFile(file);
    } catch (const MidiLoadError& e) {
        fuzzcheck::Require(e.InnerException() != nullptr, "a load failure carries its cause");
        fuzzcheck::Require(!e.InnerMessage().empty(), "the cause has a text");
    }
    return 0;
}
