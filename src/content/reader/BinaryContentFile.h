#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "content/reader/BinaryContentEvent.h"
#include "content/reader/BinaryContentHeader.h"
#include "content/reader/BinaryContentHelper.h"
#include "content/reader/BinaryContentTrack.h"

namespace Korvalin::Synth::BinaryContent {

// A decrypted song content file (a Standard MIDI File) parsed whole at construction: the
// header, one track per declared track chunk, and on demand the combined track that merges
// them in time order. It owns every event and text; tracks and the combined track point at
// them, so the file is movable but not copyable. The caller owns it (note generation keeps
// it for one call). Construction raises MidiLoadError for any file it cannot read.
class BinaryContentFile {
public:
    std::uint32_t BPM = 120;
    std::uint32_t MPQN = 500000;
    BinaryContentHeader mheader;
    std::vector<BinaryContentTrack> tracks;
    std::optional<BinaryContentTrack> combinedTrack;

    explicit BinaryContentFile(std::span<const std::uint8_t> data);
    BinaryContentFile(const BinaryContentFile&) = delete;
    BinaryContentFile& operator=(const BinaryContentFile&) = delete;
    BinaryContentFile(BinaryContentFile&&) noexcept = default;
    BinaryContentFile& operator=(BinaryContentFile&&) noexcept = default;

    // The events of both kinds given, from the combined track once it exists (unless
    // isRequireOriginal), else from every track in order.
    std::vector<BinaryContentEvent*> getAllMidiEventsofType(BinaryContentHelper::MidiChannelEvent eventChannelType,
                                                            BinaryContentHelper::MidiMetaEvent eventMetaType,
                                                            bool isRequireOriginal = false);

    // Merges the tracks into combinedTrack; with fewer than two tracks it stays absent.
    // Rewrites the events' sampleTime to ticks since the previous combined event.
    void CombineTracks();
    // The combined track, built on first use; null for a file of fewer than two tracks.
    BinaryContentTrack* CombinedTrack();

    const BinaryContentHeader& MidiHeader() const { return mheader; }

    std::uint32_t MicroSecondsPerQuarterNote() const { return MPQN; }
    void MicroSecondsPerQuarterNote(std::uint32_t value) {
        MPQN = value;
        BPM = value == 0 ? 0 : 60000000u / value;
    }

    // One variable-length quantity at currentIndex: the value, and its length in bytes in
    // numOfBytes. Raises FormatError "Invalid Var Int" for more than four bytes and
    // std::out_of_range when it runs past the end of data.
    static std::uint32_t ReadDeltaTime(std::span<const std::uint8_t> data, std::size_t currentIndex, int& numOfBytes);
    static std::uint8_t GetChannel(std::uint8_t statusbyte) { return statusbyte & 0x0F; }

private:
    void Parse(std::span<const std::uint8_t> data);
    void ParseTrack(const std::uint8_t* body, std::size_t length, BinaryContentTrack& track);

    // Each event with its tick from the start of its track, in file order: what combining
    // sorts, kept compact so that it never walks the large events to find their ticks.
    struct TimedEvent {
        std::uint64_t tick;
        BinaryContentEvent* event;
    };

    std::vector<BinaryContentEvent> m_events;
    std::vector<TimedEvent> m_timeline;
    std::vector<std::size_t> m_trackStarts;  // into m_timeline; one more than tracks
    std::deque<std::string> m_texts;
};

}  // namespace Korvalin::Synth::BinaryContent
