#pragma once

#include "content/reader/BinaryContentHelper.h"

namespace Korvalin::Synth::BinaryContent {

// The header chunk of a content file. Part of its BinaryContentFile.
class BinaryContentHeader {
public:
    int deltaTicksPerQuarterNote = 0;
    BinaryContentHelper::MidiFormat MidiFormat = BinaryContentHelper::MidiFormat::SingleTrack;
    BinaryContentHelper::MidiTimeFormat TimeFormat = BinaryContentHelper::MidiTimeFormat::TicksPerBeat;

    // 0, 1 and 2 choose a format; any other value leaves it as it was.
    void setMidiFormat(int format) {
        switch (format) {
            case 0: MidiFormat = BinaryContentHelper::MidiFormat::SingleTrack; break;
            case 1: MidiFormat = BinaryContentHelper::MidiFormat::MultiTrack; break;
            case 2: MidiFormat = BinaryContentHelper::MidiFormat::MultiSong; break;
            default: break;
        }
    }
};

}  // namespace Korvalin::Synth::BinaryContent
