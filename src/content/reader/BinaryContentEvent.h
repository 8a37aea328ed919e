#pragma once

#include <array>
#include <cstdint>

#include "content/reader/BinaryContentHelper.h"
#include "content/reader/BoxedValue.h"

namespace Korvalin::Synth::BinaryContent {

// One event of a track as the reader decoded it. Events live in the BinaryContentFile that
// parsed them; its tracks and its combined track point at the same events.
class BinaryContentEvent {
public:
    std::uint32_t sampleTime = 0;
    std::uint32_t deltaTime = 0;
    std::uint64_t deltaTimeFromStart = 0;
    BinaryContentHelper::MidiMetaEvent midiMetaEvent = BinaryContentHelper::MidiMetaEvent::None;
    BinaryContentHelper::MidiChannelEvent midiChannelEvent = BinaryContentHelper::MidiChannelEvent::None;
    std::array<BoxedValue, 5> Parameters{};
    std::uint8_t parameter1 = 0;
    std::uint8_t parameter2 = 0;
    std::uint8_t channel = 0;

    bool isChannelEvent() const { return midiMetaEvent == BinaryContentHelper::MidiMetaEvent::None; }
};

}  // namespace Korvalin::Synth::BinaryContent
