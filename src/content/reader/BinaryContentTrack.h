#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/reader/BinaryContentEvent.h"

namespace Korvalin::Synth::BinaryContent {

// One track chunk, or the combined track that merges them. Owned by its BinaryContentFile;
// `midiEvents` points at events that the file owns, shared between a track and the
// combined track, so they are valid as long as the file.
class BinaryContentTrack {
public:
    std::uint32_t notesPlayed = 0;
    std::uint64_t totalTime = 0;
    std::vector<std::uint8_t> programs;
    std::vector<std::uint8_t> drumPrograms;
    std::vector<BinaryContentEvent*> midiEvents;
    std::string trackName;
    std::string lyricText;
    std::string markerText;
};

}  // namespace Korvalin::Synth::BinaryContent
