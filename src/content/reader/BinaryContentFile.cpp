#include "content/reader/BinaryContentFile.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <stdexcept>
#include <string>

#include "content/reader/MidiLoadError.h"

namespace Korvalin::Synth::BinaryContent {

namespace {

using ChannelKind = BinaryContentHelper::MidiChannelEvent;
using MetaKind = BinaryContentHelper::MidiMetaEvent;

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::int16_t ReadBigEndian16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((p[0] << 8) | p[1]));
}

[[noreturn]] void ThrowPastEnd(std::size_t offset) {
    throw std::out_of_range("Event at track offset " + std::to_string(offset) + " reaches past the end of the track");
}

// Program lists start with 0 and keep each number once, in first-seen order.
struct ProgramList {
    std::vector<std::uint8_t> values{0};
    std::bitset<256> seen{1};

    void Add(std::uint8_t value) {
        if (seen[value]) return;
        seen[value] = true;
        values.push_back(value);
    }
};

// The pieces of one track event, in the order ParseTrack meets them. Each reads from the
// event's status byte at body[s] (its data bytes follow) and returns the offset after the
// event; each is called from one place, so they inline into the loop.

// A variable-length delta time at body[p], moving p past it.
inline std::uint32_t ReadTrackDelta(const std::uint8_t* body, std::size_t length, std::size_t& p) {
    std::uint32_t delta = 0;
    for (int i = 0;; ++i) {
        if (p >= length) ThrowPastEnd(p);
        const std::uint8_t byte = body[p++];
        delta = (delta << 7) | (byte & 0x7F);
        if (byte < 0x80) return delta;
        if (i == 3) throw FormatError("Invalid Var Int");
    }
}

// Note off and on, note aftertouch, controller and pitch bend: two data bytes.
inline std::size_t ReadTwoByteChannelEvent(const std::uint8_t* body, std::size_t length, std::size_t s,
                                           std::uint8_t status, std::uint8_t channel, BinaryContentEvent& event,
                                           std::uint32_t& notesPlayed) {
    const std::size_t next = s + 3;
    if (next > length) ThrowPastEnd(s);
    const std::uint8_t d1 = body[s + 1];
    const std::uint8_t d2 = body[s + 2];
    event.channel = channel;
    event.Parameters[0] = BoxedValue::FromByte(channel);
    if (status == 0xA0) {
        event.midiChannelEvent = ChannelKind::Note_Aftertouch;
    } else if (status == 0xE0) {
        event.midiChannelEvent = ChannelKind::Pitch_Bend;
    } else {
        if (status == 0x80) {
            event.midiChannelEvent = ChannelKind::Note_Off;
        } else if (status == 0x90) {
            // Note_On is 1, Note_Off 2: no branch on the velocity.
            event.midiChannelEvent = static_cast<ChannelKind>(1 + (d2 == 0));
            ++notesPlayed;
        } else {
            event.midiChannelEvent = ChannelKind::Controller;
        }
        event.parameter1 = d1;
        event.parameter2 = d2;
        event.Parameters[1] = BoxedValue::FromByte(d1);
        event.Parameters[2] = BoxedValue::FromByte(d2);
    }
    return next;
}

// Program change and channel aftertouch: one data byte.
inline std::size_t ReadOneByteChannelEvent(const std::uint8_t* body, std::size_t length, std::size_t s,
                                           std::uint8_t status, std::uint8_t channel, BinaryContentEvent& event,
                                           ProgramList& programs, ProgramList& drumPrograms) {
    const std::size_t next = s + 2;
    if (next > length) ThrowPastEnd(s);
    event.channel = channel;
    event.Parameters[0] = BoxedValue::FromByte(channel);
    if (status == 0xC0) {
        const std::uint8_t program = body[s + 1];
        event.midiChannelEvent = ChannelKind::Program_Change;
        event.parameter1 = program;
        event.Parameters[1] = BoxedValue::FromByte(program);
        (channel == 9 ? drumPrograms : programs).Add(program);
    } else {
        event.midiChannelEvent = ChannelKind::Channel_Aftertouch;
    }
    return next;
}

// System exclusive: the declared length is not trusted; the data runs to 0xF7.
inline std::size_t SystemExclusiveEnd(const std::uint8_t* body, std::size_t length, std::size_t s) {
    const void* end = std::memchr(body + s, 0xF7, length - s);
    if (!end) ThrowPastEnd(s);
    return static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - body) + 1;
}

// A meta event (0xFF): its type, a one-byte length and the payload. Texts go to `texts`,
// which owns them for the file; the track keeps its name, lyric and marker.
inline std::size_t ReadMetaEvent(const std::uint8_t* body, std::size_t length, std::size_t s, BinaryContentEvent& event,
                                 BinaryContentTrack& track, std::deque<std::string>& texts) {
    if (s + 3 > length) ThrowPastEnd(s);
    const std::uint8_t type = body[s + 1];
    const std::uint8_t dataLength = body[s + 2];
    const std::uint8_t* payload = body + s + 3;
    std::size_t next = s + 3 + dataLength;
    if (type == 0x20) next = s + 4;
    if (type == 0x2F) next = s + 3;
    if (type == 0x51) next = s + 6;
    if (next > length) ThrowPastEnd(s);

    auto text = [&]() -> const std::string& {
        return texts.emplace_back(reinterpret_cast<const char*>(payload), dataLength);
    };
    switch (type) {
        case 0x00: event.midiMetaEvent = MetaKind::Sequence_Number; break;
        case 0x01:
        case 0x02:
        case 0x03: {
            event.midiMetaEvent = type == 0x01   ? MetaKind::Text_Event
                                  : type == 0x02 ? MetaKind::Copyright_Notice
                                                 : MetaKind::Sequence_Or_Track_Name;
            event.parameter1 = dataLength;
            event.Parameters[0] = BoxedValue::FromByte(dataLength);
            const std::string& value = text();
            event.Parameters[1] = BoxedValue::FromText(value);
            if (type == 0x03) track.trackName = value;
            break;
        }
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x07: {
            static constexpr MetaKind kKinds[] = {MetaKind::Instrument_Name, MetaKind::Lyric_Text,
                                                  MetaKind::Marker_Text, MetaKind::Cue_Point};
            event.midiMetaEvent = kKinds[type - 0x04];
            const std::string& value = text();
            event.Parameters[0] = BoxedValue::FromText(value);
            if (type == 0x05) track.lyricText = value;
            if (type == 0x06) track.markerText = value;
            break;
        }
        case 0x20:
            event.midiMetaEvent = MetaKind::Midi_Channel_Prefix_Assignment;
            event.parameter1 = dataLength;
            event.Parameters[0] = BoxedValue::FromByte(dataLength);
            event.Parameters[1] = BoxedValue::FromByte(payload[0]);
            break;
        case 0x2F: event.midiMetaEvent = MetaKind::End_of_Track; break;
        case 0x51:
            event.midiMetaEvent = MetaKind::Tempo;
            event.Parameters[4] = BoxedValue::FromByte(dataLength);
            event.Parameters[0] = BoxedValue::FromUInt32((std::uint32_t{payload[0]} << 16) |
                                                         (std::uint32_t{payload[1]} << 8) | payload[2]);
            break;
        case 0x54:
        case 0x58:
        case 0x59: {
            event.midiMetaEvent = type == 0x54   ? MetaKind::Smpte_Offset
                                  : type == 0x58 ? MetaKind::Time_Signature
                                                 : MetaKind::Key_Signature;
            const int kept = std::min<int>(dataLength, 4);
            for (int i = 0; i < kept; ++i) event.Parameters[i] = BoxedValue::FromByte(payload[i]);
            break;
        }
        case 0x7F:
            event.midiMetaEvent = MetaKind::Sequencer_Specific_Event;
            event.Parameters[4] = BoxedValue::FromByte(dataLength);
            event.Parameters[0] = BoxedValue::FromBytes(text());
            break;
        default: break;
    }
    return next;
}

template <typename T>
const T* Pick(bool second, const T* first, const T* other) {
    // A select on the pointers, not a branch: which run wins is unpredictable.
    const std::uintptr_t mask = 0 - static_cast<std::uintptr_t>(second);
    return reinterpret_cast<const T*>((reinterpret_cast<std::uintptr_t>(first) & ~mask) |
                                      (reinterpret_cast<std::uintptr_t>(other) & mask));
}

// A stable merge of the sorted runs left[0, nl) and right[0, nr) into out: on equal ticks
// the left run goes first. It fills from both ends at once, the smallest half from the
// front and the largest from the back, so that two independent chains of compares run
// side by side; each side reads only in-range elements.
template <typename TimedEvent>
void MergeRuns(const TimedEvent* left, std::ptrdiff_t nl, const TimedEvent* right, std::ptrdiff_t nr, TimedEvent* out) {
    if (nl == 0 || nr == 0) {
        std::copy(left, left + nl, out);
        std::copy(right, right + nr, out + nl);
        return;
    }
    // A run far shorter than the other (a tempo track beside a chart) is placed by binary
    // search, and the long run between its elements moves as blocks.
    if (nl * 16 <= nr) {
        const TimedEvent* r = right;
        for (const TimedEvent* a = left; a != left + nl; ++a) {
            const TimedEvent* at = std::lower_bound(
                r, right + nr, a->tick, [](const TimedEvent& e, std::uint64_t tick) { return e.tick < tick; });
            out = std::copy(r, at, out);
            *out++ = *a;
            r = at;
        }
        std::copy(r, right + nr, out);
        return;
    }
    if (nr * 16 <= nl) {
        const TimedEvent* l = left;
        for (const TimedEvent* b = right; b != right + nr; ++b) {
            const TimedEvent* at = std::upper_bound(
                l, left + nl, b->tick, [](std::uint64_t tick, const TimedEvent& e) { return tick < e.tick; });
            out = std::copy(l, at, out);
            *out++ = *b;
            l = at;
        }
        std::copy(l, left + nl, out);
        return;
    }
    const std::ptrdiff_t n = nl + nr;
    std::ptrdiff_t i = 0, j = 0;            // front cursors
    std::ptrdiff_t p = nl - 1, q = nr - 1;  // back cursors
    auto frontStep = [&](std::ptrdiff_t k) {
        const bool leftDone = i == nl;
        const bool rightDone = j == nr;
        const TimedEvent* a = left + (leftDone ? nl - 1 : i);
        const TimedEvent* b = right + (rightDone ? nr - 1 : j);
        const bool takeRight = leftDone | (!rightDone & (b->tick < a->tick));
        out[k] = *Pick(takeRight, a, b);
        i += !takeRight;
        j += takeRight;
    };
    for (std::ptrdiff_t k = 0; k < n / 2; ++k) {
        frontStep(k);
        const bool leftGone = p < 0;
        const bool rightGone = q < 0;
        const TimedEvent* a = left + (leftGone ? 0 : p);
        const TimedEvent* b = right + (rightGone ? 0 : q);
        const bool takeLeft = rightGone | (!leftGone & (a->tick > b->tick));
        out[n - 1 - k] = *Pick(takeLeft, b, a);
        p -= takeLeft;
        q -= !takeLeft;
    }
    if (n % 2) frontStep(n / 2);
}

}  // namespace

BinaryContentFile::BinaryContentFile(std::span<const std::uint8_t> data) {
    try {
        Parse(data);
    } catch (...) {
        // Captures the failure in flight as the inner cause.
        throw MidiLoadError();
    }
}

std::uint32_t BinaryContentFile::ReadDeltaTime(std::span<const std::uint8_t> data, std::size_t currentIndex,
                                               int& numOfBytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (currentIndex + i >= data.size()) ThrowPastEnd(currentIndex + i);
        const std::uint8_t byte = data[currentIndex + i];
        value = (value << 7) | (byte & 0x7F);
        if (byte < 0x80) {
            numOfBytes = i + 1;
            return value;
        }
    }
    throw FormatError("Invalid Var Int");
}

void BinaryContentFile::Parse(std::span<const std::uint8_t> data) {
    const std::uint8_t* bytes = data.data();
    const std::size_t size = data.size();
    if (size < 4 || std::memcmp(bytes, "MThd", 4) != 0) throw std::runtime_error("Not a valid midi file!");
    if (size < 14) throw std::out_of_range("The header reaches past the end of the file");

    mheader.setMidiFormat(ReadBigEndian16(bytes + 8));
    const int trackCount = ReadBigEndian16(bytes + 10);
    const unsigned division = static_cast<std::uint16_t>(ReadBigEndian16(bytes + 12));
    mheader.deltaTicksPerQuarterNote = static_cast<int>(division & 0x7FFF);
    mheader.TimeFormat = (division & 0x8000) ? BinaryContentHelper::MidiTimeFormat::FamesPerSecond
                                             : BinaryContentHelper::MidiTimeFormat::TicksPerBeat;
    if (trackCount < 0) throw std::runtime_error("Invalid track count!");

    // Every event takes at least two bytes, so half the file bounds the event count: the
    // storage never moves while parsing and stays a small multiple of the input's size.
    m_events.reserve(size / 2 + 1);
    m_timeline.reserve(size / 2 + 1);
    // A track chunk takes at least 8 bytes; a larger declared count fails before it allocates.
    tracks.reserve(std::min<std::size_t>(static_cast<std::size_t>(trackCount), (size - 14) / 8));

    std::vector<std::size_t>& firstEvent = m_trackStarts;
    firstEvent.reserve(tracks.capacity() + 1);
    std::size_t position = 14;
    for (int i = 0; i < trackCount; ++i) {
        if (size - position < 4)
            throw std::out_of_range("Track " + std::to_string(i) + " starts past the end of the file");
        if (std::memcmp(bytes + position, "MTrk", 4) != 0) throw std::runtime_error("Invalid track!");
        if (size - position < 8) throw std::out_of_range("Track " + std::to_string(i) + " has no length");
        const auto declared = static_cast<std::int32_t>(ReadBigEndian32(bytes + position + 4));
        position += 8;
        if (declared < 0 || static_cast<std::size_t>(declared) > size - position) {
            throw std::out_of_range("Track " + std::to_string(i) + " declares " + std::to_string(declared) +
                                    " bytes but the file has " + std::to_string(size - position) + " left");
        }
        firstEvent.push_back(m_events.size());
        ParseTrack(bytes + position, static_cast<std::size_t>(declared), tracks.emplace_back());
        position += static_cast<std::size_t>(declared);
    }
    firstEvent.push_back(m_events.size());

    for (std::size_t i = 0; i < tracks.size(); ++i) {
        auto& events = tracks[i].midiEvents;
        events.reserve(firstEvent[i + 1] - firstEvent[i]);
        for (std::size_t e = firstEvent[i]; e < firstEvent[i + 1]; ++e) events.push_back(&m_events[e]);
    }
}

void BinaryContentFile::ParseTrack(const std::uint8_t* body, std::size_t length, BinaryContentTrack& track) {
    ProgramList programs;
    ProgramList drumPrograms;
    // Counted in locals: the compiler cannot keep the track's fields in registers across
    // the byte stores into events.
    std::uint32_t notesPlayed = 0;
    std::uint64_t totalTime = 0;
    std::uint64_t tick = 0;
    std::uint8_t status = 0;
    std::uint8_t channel = 0;
    std::size_t p = 0;

    while (p < length) {
        const std::uint32_t delta = ReadTrackDelta(body, length, p);
        if (p >= length) ThrowPastEnd(p);

        const std::uint8_t lead = body[p];
        std::size_t s = p;
        if (lead >= 0x80) {
            status = lead == 0xFF ? 0xFF : (lead & 0xF0);
            channel = lead & 0x0F;
        } else {
            // Without a status byte to run on, the data bytes mean nothing.
            if (status == 0) throw std::runtime_error("Track event has no status byte");
            s = p - 1;
        }

        BinaryContentEvent& event = m_events.emplace_back();
        event.sampleTime = delta;
        event.deltaTime = delta;
        tick += delta;
        event.deltaTimeFromStart = tick;
        m_timeline.push_back({tick, &event});

        std::size_t next = 0;
        switch (status) {
            case 0x80:
            case 0x90:
            case 0xA0:
            case 0xB0:
            case 0xE0: next = ReadTwoByteChannelEvent(body, length, s, status, channel, event, notesPlayed); break;
            case 0xC0:
            case 0xD0:
                next = ReadOneByteChannelEvent(body, length, s, status, channel, event, programs, drumPrograms);
                break;
            case 0xF0: next = SystemExclusiveEnd(body, length, s); break;
            default: next = ReadMetaEvent(body, length, s, event, track, m_texts); break;
        }
        totalTime += event.sampleTime;
        p = next;
    }
    track.notesPlayed = notesPlayed;
    track.totalTime = totalTime;
    track.programs = std::move(programs.values);
    track.drumPrograms = std::move(drumPrograms.values);
}

std::vector<BinaryContentEvent*> BinaryContentFile::getAllMidiEventsofType(
    BinaryContentHelper::MidiChannelEvent eventChannelType, BinaryContentHelper::MidiMetaEvent eventMetaType,
    bool isRequireOriginal) {
    std::vector<BinaryContentEvent*> found;
    auto scan = [&](const BinaryContentTrack& track) {
        for (BinaryContentEvent* event : track.midiEvents) {
            if (event->midiChannelEvent == eventChannelType && event->midiMetaEvent == eventMetaType) {
                found.push_back(event);
            }
        }
    };
    if (!combinedTrack || isRequireOriginal) {
        for (const BinaryContentTrack& track : tracks) scan(track);
    } else {
        scan(*combinedTrack);
    }
    return found;
}

void BinaryContentFile::CombineTracks() {
    if (tracks.size() < 2) return;

    BinaryContentTrack combined;
    ProgramList programs;
    ProgramList drumPrograms;
    for (const BinaryContentTrack& track : tracks) {
        for (std::uint8_t program : track.programs) programs.Add(program);
        for (std::uint8_t program : track.drumPrograms) drumPrograms.Add(program);
        combined.notesPlayed += track.notesPlayed;
    }
    combined.programs = std::move(programs.values);
    combined.drumPrograms = std::move(drumPrograms.values);

    // Sorted in place: a sorted timeline sorts to itself, so combining again is unchanged.
    std::vector<TimedEvent>& merged = m_timeline;
    std::vector<std::size_t> bounds(m_trackStarts);
    // Each track is already in time order (deltaTimeFromStart is its running tick count);
    // the combined order is the stable sort by tick of all tracks' events in track order.
    // Ticks ride along with the pointers so that sorting never touches the events.
    std::uint64_t lastTick = 0;
    for (std::size_t t = 0; t + 1 < bounds.size(); ++t) {
        if (bounds[t + 1] > bounds[t]) lastTick = std::max(lastTick, merged[bounds[t + 1] - 1].tick);
    }
    std::vector<TimedEvent> scratch(merged.size());
    if (lastTick < 3 * merged.size() + 4096) {
        // Songs span few ticks per event: a counting sort is one linear pass.
        std::vector<std::uint32_t> position(static_cast<std::size_t>(lastTick) + 2);
        for (const TimedEvent& item : merged) ++position[item.tick + 1];
        for (std::size_t tick = 1; tick < position.size(); ++tick) position[tick] += position[tick - 1];
        for (const TimedEvent& item : merged) scratch[position[item.tick]++] = item;
        merged.swap(scratch);
    } else {
        // Sparse ticks: merge neighbouring runs pairwise, earlier tracks on the left.
        while (bounds.size() > 2) {
            std::vector<std::size_t> nextBounds{0};
            for (std::size_t i = 0; i + 1 < bounds.size(); i += 2) {
                const std::size_t begin = bounds[i];
                const std::size_t middle = bounds[i + 1];
                const std::size_t end = i + 2 < bounds.size() ? bounds[i + 2] : middle;
                MergeRuns(merged.data() + begin, static_cast<std::ptrdiff_t>(middle - begin), merged.data() + middle,
                          static_cast<std::ptrdiff_t>(end - middle), scratch.data() + begin);
                nextBounds.push_back(end);
            }
            merged.swap(scratch);
            bounds.swap(nextBounds);
        }
    }

    combined.midiEvents.resize(merged.size());
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        // Neighbouring combined events are never further apart than one delta of some
        // track, so the difference fits the 32-bit field.
        BinaryContentEvent* event = merged[i].event;
        event->sampleTime = static_cast<std::uint32_t>(merged[i].tick - previous);
        previous = merged[i].tick;
        combined.midiEvents[i] = event;
    }
    combined.totalTime = previous;
    combinedTrack = std::move(combined);
}

BinaryContentTrack* BinaryContentFile::CombinedTrack() {
    if (!combinedTrack) CombineTracks();
    return combinedTrack ? &*combinedTrack : nullptr;
}

}  // namespace Korvalin::Synth::BinaryContent
