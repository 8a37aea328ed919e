/*
 * Tests the MIDI loader on byte sequences that the smf helpers build in memory. Constructing a
 * BinaryContentFile either yields tracks of decoded events or throws a MidiLoadError around the
 * real cause, which LoadFailure, InnerText and InnerIs unwrap. CombinedTrack merges the tracks by
 * tick on first request; the merged track points at the same event objects, so merging also
 * changes the sampleTime seen through the original tracks. The last test compares that merge with
 * a standard stable sort on generated files.
 */
#include "content/reader/BinaryContentFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "SmfBuilder.h"
#include "content/reader/MidiLoadError.h"

namespace {

using namespace Korvalin::Synth::BinaryContent;
using Channel = BinaryContentHelper::MidiChannelEvent;
using Meta = BinaryContentHelper::MidiMetaEvent;
using smf::Bytes;

// The inner cause of a failed load, or a test failure when the file loads.
std::exception_ptr LoadFailure(const Bytes& data) {
    try {
        BinaryContentFile file(data);
    } catch (const MidiLoadError& e) {
        // The outer text is the same for each failure, so only the inner exception tells one cause
        // from another.
        EXPECT_STREQ(e.what(), "Midi Failed to Load!");
        return e.InnerException();
    }
    ADD_FAILURE() << "the file loaded";
    return nullptr;
}

// Returns a marker when the file loads, so a comparison with an expected cause fails and shows
// what happened.
std::string InnerText(const Bytes& data) {
    try {
        BinaryContentFile file(data);
    } catch (const MidiLoadError& e) {
        return e.InnerMessage();
    }
    return "(loaded)";
}

// An exception_ptr does not expose its type, so the cause is rethrown and matched by a catch
// clause, which also accepts types derived from Error. A file that loads gives false, and
// LoadFailure has by then marked the test as failed.
template <typename Error>
bool InnerIs(const Bytes& data) {
    auto inner = LoadFailure(data);
    if (!inner) return false;
    try {
        std::rethrow_exception(inner);
    } catch (const Error&) {
        return true;
    } catch (...) {
        return false;
    }
}

TEST(BinaryContentFile, ReadsHeaderFields) {
    // The top bit of the time division selects frames per second and is removed from the stored
    // value, so 0x8019 leaves 25.
    Bytes data = smf::Header(1, 0, 0x8000 | 25);
    BinaryContentFile file(data);
    EXPECT_EQ(file.MidiHeader().MidiFormat, BinaryContentHelper::MidiFormat::MultiTrack);
    EXPECT_EQ(file.MidiHeader().TimeFormat, BinaryContentHelper::MidiTimeFormat::FamesPerSecond);
    EXPECT_EQ(file.MidiHeader().deltaTicksPerQuarterNote, 25);
    EXPECT_TRUE(file.tracks.empty());
    // Without a tempo event the defaults apply, and they agree: 60,000,000 / 500,000 microseconds
    // per quarter note = 120.
    EXPECT_EQ(file.BPM, 120u);
    EXPECT_EQ(file.MPQN, 500000u);

    BinaryContentHeader header;
    header.setMidiFormat(2);
    // 7 is not a known format and leaves the earlier value, 2, in place.
    header.setMidiFormat(7);
    EXPECT_EQ(header.MidiFormat, BinaryContentHelper::MidiFormat::MultiSong);
}

TEST(BinaryContentFile, DecodesChannelEventsWithRunningStatus) {
    // 00 90 3C 64 00 3C 00: a note-on of velocity 100, then by running status a note-on of
    // velocity 0, which is kept as a note-off and still counts as played.
    Bytes data = smf::File({{0x00, 0x90, 0x3C, 0x64, 0x00, 0x3C, 0x00}});
    BinaryContentFile file(data);
    ASSERT_EQ(file.tracks.size(), 1u);
    const auto& events = file.tracks[0].midiEvents;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->midiChannelEvent, Channel::Note_On);
    EXPECT_EQ(events[0]->parameter2, 100);
    EXPECT_EQ(events[1]->midiChannelEvent, Channel::Note_Off);
    for (const auto* event : events) {
        EXPECT_EQ(event->parameter1, 60);
        EXPECT_EQ(event->channel, 0);
        EXPECT_EQ(event->deltaTimeFromStart, 0u);
        EXPECT_TRUE(event->isChannelEvent());
        // Parameters holds the note one slot later than its name suggests: parameter1 is repeated
        // in Parameters[1].
        EXPECT_EQ(event->Parameters[1].AsByte(), 60);
    }
    EXPECT_EQ(file.tracks[0].notesPlayed, 2u);
}

TEST(BinaryContentFile, CountsPositionsAndProgramsPerTrack) {
    Bytes body = smf::Concat({{0x00, 0xC5, 0x07},              // program 7 on channel 5
                              {0x10, 0xC9, 0x19},              // program 25 on drums
                              {0x10, 0x07},                    // running status: program 7, still on the drums
                              {0x05, 0xB5, 0x07, 0x40},        // controller 7 = 64
                              {0x81, 0x00, 0xE5, 0x00, 0x40},  // pitch bend after 128 ticks
                              smf::EndOfTrack(3)});
    BinaryContentFile file(smf::File({body}));
    const auto& track = file.tracks[0];
    ASSERT_EQ(track.midiEvents.size(), 6u);
    // Both lists start with 0 before any event is read. Programs on channel 9 go to the drum list,
    // so the 7 sent by running status lands there and not in programs again.
    EXPECT_EQ(track.programs, (std::vector<std::uint8_t>{0, 7}));
    EXPECT_EQ(track.drumPrograms, (std::vector<std::uint8_t>{0, 25, 7}));
    // The delta before End_of_Track counts as well: 16 + 16 + 5 + 128 + 3 = 168 ticks.
    EXPECT_EQ(track.totalTime, 0x10u + 0x10 + 5 + 128 + 3);
    EXPECT_EQ(track.midiEvents[2]->midiChannelEvent, Channel::Program_Change);
    EXPECT_EQ(track.midiEvents[2]->channel, 9);
    EXPECT_EQ(track.midiEvents[3]->midiChannelEvent, Channel::Controller);
    EXPECT_EQ(track.midiEvents[3]->parameter2, 0x40);
    EXPECT_EQ(track.midiEvents[4]->midiChannelEvent, Channel::Pitch_Bend);
    EXPECT_EQ(track.midiEvents[4]->deltaTime, 128u);
    EXPECT_EQ(track.midiEvents[4]->deltaTimeFromStart, 0x10u + 0x10 + 5 + 128);
    EXPECT_EQ(track.midiEvents[5]->midiMetaEvent, Meta::End_of_Track);
}

TEST(BinaryContentFile, KeepsMetaEventData) {
    Bytes body = smf::Concat({smf::Tempo(0, 0x07A120),
                              smf::Meta(0, 0x03, "Lead"),
                              smf::Meta(0, 0x05, "la"),
                              smf::Meta(0, 0x06, "verse"),
                              smf::Meta(0, 0x58, "\x04\x02\x18\x08\x01"),
                              smf::Meta(0, 0x7F, std::string("\x01\x02\x03", 3)),
                              smf::Meta(0, 0x4B, "x"),
                              {0x00, 0xF0, 0x03, 0x43, 0x12, 0xF7},
                              smf::EndOfTrack()});
    BinaryContentFile file(smf::File({body}));
    const auto& track = file.tracks[0];
    // Events the loader does not interpret are still stored, with type None, so nine events in the
    // body give nine in the list.
    ASSERT_EQ(track.midiEvents.size(), 9u);
    const auto& tempo = *track.midiEvents[0];
    EXPECT_EQ(tempo.midiMetaEvent, Meta::Tempo);
    // The three data bytes 07 A1 20 are joined, high byte first, into one number: 458,752 + 41,248
    // = 500,000.
    EXPECT_EQ(tempo.Parameters[0].AsNumber(), 500000u);
    EXPECT_EQ(tempo.Parameters[4].AsByte(), 3);
    EXPECT_EQ(track.midiEvents[1]->Parameters[1].AsText(), "Lead");
    // For a text event parameter1 is the length, 4 for "Lead", while the text itself is in
    // Parameters[1].
    EXPECT_EQ(track.midiEvents[1]->parameter1, 4);
    EXPECT_EQ(track.trackName, "Lead");
    EXPECT_EQ(track.lyricText, "la");
    EXPECT_EQ(track.markerText, "verse");
    const auto& signature = *track.midiEvents[4];
    EXPECT_EQ(signature.midiMetaEvent, Meta::Time_Signature);
    EXPECT_EQ(signature.Parameters[3].AsByte(), 8);
    EXPECT_FALSE(signature.Parameters[4].has_value());  // only the first four bytes are kept
    EXPECT_EQ(track.midiEvents[5]->Parameters[0].AsBytes().size(), 3u);
    EXPECT_EQ(track.midiEvents[6]->midiMetaEvent, Meta::None);  // unknown meta type
    EXPECT_EQ(track.midiEvents[7]->midiMetaEvent, Meta::None);  // system exclusive
    EXPECT_EQ(track.midiEvents[7]->midiChannelEvent, Channel::None);
    EXPECT_EQ(track.midiEvents[8]->midiMetaEvent, Meta::End_of_Track);
}

TEST(BinaryContentFile, ReadDeltaTimeTakesOneToFourBytes) {
    struct Case {
        Bytes bytes;
        std::uint32_t value;
        int length;
    };
    // Each byte adds seven bits, high part first, and its top bit says that another follows. 81 00
    // is 1 * 128 + 0, and C0 80 00 is 64 * 128 * 128 = 2^20. Four bytes reach at most 2^28 - 1.
    for (const auto& c : {Case{{0x7F}, 127, 1}, Case{{0x81, 0x00}, 128, 2}, Case{{0xC0, 0x80, 0x00}, 1u << 20, 3},
                          Case{{0xFF, 0xFF, 0xFF, 0x7F}, 268435455, 4}}) {
        int length = 0;
        EXPECT_EQ(BinaryContentFile::ReadDeltaTime(c.bytes, 0, length), c.value);
        EXPECT_EQ(length, c.length);
    }
    int length = 0;
    const Bytes tooLong{0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    // The fourth byte still announces another, which is a format error. The cut value below breaks
    // no such rule but runs out of data, hence the different exception.
    EXPECT_THROW(BinaryContentFile::ReadDeltaTime(tooLong, 0, length), FormatError);
    const Bytes cut{0x81};
    EXPECT_THROW(BinaryContentFile::ReadDeltaTime(cut, 0, length), std::out_of_range);
    // The channel is the low four bits of the status byte, counted from 0.
    EXPECT_EQ(BinaryContentFile::GetChannel(0x9C), 0x0C);
}

TEST(BinaryContentFile, TrackEndingRightAfterEndOfTrackLoads) {
    // The file stops at the last byte of End_of_Track, so a loader that peeked at the next byte
    // before checking the track's end would run out of range.
    BinaryContentFile file(smf::File({smf::Concat({smf::On(0, 60), smf::Off(10, 60), smf::EndOfTrack()})}));
    EXPECT_EQ(file.tracks[0].midiEvents.size(), 3u);
}

TEST(BinaryContentFile, FailuresCarryTheirInnerCause) {
    const Bytes valid = smf::File({smf::EndOfTrack()});
    Bytes notMidi = valid;
    notMidi[0] = 'X';
    EXPECT_EQ(InnerText(notMidi), "Not a valid midi file!");
    // A file too short to hold the tag is reported as not being MIDI, not as an index error.
    EXPECT_EQ(InnerText({'M', 'T'}), "Not a valid midi file!");

    Bytes badTrack = valid;
    // The first track tag starts at byte 14: a 4-byte tag, a 4-byte length and 6 bytes of header
    // fields come before it.
    badTrack[14] = 'X';
    EXPECT_EQ(InnerText(badTrack), "Invalid track!");

    // A declared header length of 10 is not honoured: the track tag is still read at 14.
    Bytes longHeader = smf::Header(0, 1, 480, 10);
    smf::Append(longHeader, {0, 0, 0, 0});
    smf::Append(longHeader, smf::Track(smf::EndOfTrack()));
    EXPECT_EQ(InnerText(longHeader), "Invalid track!");

    EXPECT_EQ(InnerText(smf::File({{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x2F, 0x00}})), "Invalid Var Int");
    // Checked by type as well as by text, since a bad variable-length number must stay
    // distinguishable from data that merely ends early.
    EXPECT_TRUE(InnerIs<FormatError>(smf::File({{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x2F, 0x00}})));

    // Events cut short inside the track body: index errors.
    for (const Bytes& body :
         {Bytes{0x00, 0x90, 0x3C}, Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1}, Bytes{0x00, 0xFF, 0x01, 0x05, 'a', 'b'},
          Bytes{0x00, 0xF0, 0x01, 0x02}, Bytes{0x00}, Bytes{0x81}, Bytes{0x00, 0xC0}}) {
        SCOPED_TRACE(testing::PrintToString(body));
        // Each body stops too soon: the note-on lacks its velocity, the tempo declares three bytes
        // and has two, the text declares five and has two, and a lone 00 is a delta time with no
        // event after it.
        EXPECT_TRUE(InnerIs<std::out_of_range>(smf::File({body})));
    }

    // Running status with nothing to run on.
    EXPECT_FALSE(InnerText(smf::File({{0x00, 0x3C, 0x64}})).empty());
    // The cause must not be an index error, because the bytes are present but lack a status.
    // InnerIs also fails the test if such a file loads.
    EXPECT_FALSE(InnerIs<std::out_of_range>(smf::File({{0x00, 0x3C, 0x64}})));
}

TEST(BinaryContentFile, DeclaredSizesBeyondTheFileFailWithoutAllocating) {
    // A track length of 2 GB in a 30-byte file.
    Bytes hugeTrack = smf::Header(0, 1, 480);
    smf::Append(hugeTrack, {'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x2F, 0x00});
    EXPECT_TRUE(InnerIs<std::out_of_range>(hugeTrack));
    Bytes negativeTrack = hugeTrack;
    // Byte 18 is the top byte of the track length, after the 14-byte header and the 4-byte tag.
    // The length becomes 0xFFFFFFFF, which is -1 as a signed 32-bit number.
    negativeTrack[18] = 0xFF;
    EXPECT_TRUE(InnerIs<std::out_of_range>(negativeTrack));
    // 32767 declared tracks, one present.
    Bytes manyTracks = smf::Header(1, 0x7FFF, 480);
    smf::Append(manyTracks, smf::Track(smf::EndOfTrack()));
    // The one real track can be read; looking for the second runs off the end of the data.
    EXPECT_TRUE(InnerIs<std::out_of_range>(manyTracks));
    EXPECT_FALSE(InnerText(smf::Header(1, 0xFFFF, 480)).empty());  // negative track count
    // Here the tag is valid but the header length is cut, so the result is an index error and not
    // the "not a valid midi file" cause.
    EXPECT_TRUE(InnerIs<std::out_of_range>(Bytes{'M', 'T', 'h', 'd', 0, 0}));
}

TEST(BinaryContentFile, CombinesTracksInTimeOrderSharingEvents) {
    // The deltas add up to ticks 0, 0, 10 and 30 in this track and 0, 10, 15 and 20 in the second,
    // which gives the merged order expected below.
    Bytes first = smf::Concat({smf::Tempo(0, 600000), {0x00, 0xC0, 0x05}, smf::On(10, 72), smf::Off(20, 72)});
    Bytes second = smf::Concat({{0x00, 0xC0, 0x03}, smf::On(10, 60), {0x05, 0xC9, 0x01}, smf::Off(5, 60)});
    BinaryContentFile file(smf::File({first, second}));
    BinaryContentEvent* secondOn = file.tracks[1].midiEvents[1];
    // Loading does not merge; the combined track is unset until it is first asked for.
    ASSERT_EQ(file.combinedTrack, std::nullopt);

    BinaryContentTrack* combined = file.CombinedTrack();
    ASSERT_NE(combined, nullptr);
    std::vector<std::uint64_t> times;
    for (const auto* event : combined->midiEvents) times.push_back(event->deltaTimeFromStart);
    EXPECT_EQ(times, (std::vector<std::uint64_t>{0, 0, 0, 10, 10, 15, 20, 30}));
    // Same tick: the first track's events first.
    EXPECT_EQ(combined->midiEvents[0], file.tracks[0].midiEvents[0]);
    EXPECT_EQ(combined->midiEvents[2], file.tracks[1].midiEvents[0]);
    EXPECT_EQ(combined->midiEvents[4], secondOn);
    // sampleTime now counts from the previous combined event, in the tracks too.
    EXPECT_EQ(secondOn->sampleTime, 0u);
    EXPECT_EQ(combined->midiEvents[5]->sampleTime, 5u);
    // The total is the tick of the last event, 30, not the sum of the two track lengths, 30 + 20.
    EXPECT_EQ(combined->totalTime, 30u);
    EXPECT_EQ(combined->notesPlayed, 2u);
    // Each track's own list begins with 0, but the merged list keeps a single 0 before 5 and 3.
    EXPECT_EQ(combined->programs, (std::vector<std::uint8_t>{0, 5, 3}));
    EXPECT_EQ(combined->drumPrograms, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_TRUE(combined->trackName.empty());

    // Once combined, the search scans the combined track unless asked for the originals.
    const auto notesOff = file.getAllMidiEventsofType(Channel::Note_Off, Meta::None);
    ASSERT_EQ(notesOff.size(), 2u);
    // By time, the note-off for 60 at tick 20 comes before the one for 72 at tick 30. The
    // originals are scanned track by track, so there 72 comes first.
    EXPECT_EQ(notesOff[0]->parameter1, 60);
    EXPECT_EQ(file.getAllMidiEventsofType(Channel::Note_Off, Meta::None, true)[0]->parameter1, 72);

    // Combining again gives the same order and times.
    file.CombineTracks();
    EXPECT_EQ(file.CombinedTrack()->totalTime, 30u);
    // The first merge already rewrote sampleTime in the shared events, so a second one must not
    // build on it: event 5 still has 15 - 10 = 5.
    EXPECT_EQ(file.CombinedTrack()->midiEvents[5]->sampleTime, 5u);
}

TEST(BinaryContentFile, CombinesManyTracksStably) {
    // Five tracks with an event at each of ticks 0 and 7: ties keep track order.
    Bytes data = smf::Header(1, 5, 96);
    for (int t = 0; t < 5; ++t) {
        // Deltas accumulate, so track t has its note-on at tick t and its note-off at t + 7: ticks
        // 0 to 4, then 7 to 11.
        smf::Append(data,
                    smf::Track(smf::Concat({smf::On(static_cast<std::uint32_t>(t), 60 + t), smf::Off(7, 60 + t)})));
    }
    BinaryContentFile file(data);
    const auto* combined = file.CombinedTrack();
    ASSERT_EQ(combined->midiEvents.size(), 10u);
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < combined->midiEvents.size(); ++i) {
        EXPECT_GE(combined->midiEvents[i]->deltaTimeFromStart, previous);
        previous = combined->midiEvents[i]->deltaTimeFromStart;
    }
    // Tick 7: track 0's note-off comes after the note-ons at 0 to 4.
    EXPECT_EQ(combined->midiEvents[5]->parameter1, 60);
    EXPECT_EQ(combined->midiEvents[5]->deltaTimeFromStart, 7u);
}

TEST(BinaryContentFile, SingleTrackIsNotCombined) {
    BinaryContentFile file(smf::File({smf::Concat({smf::Tempo(0, 400000), smf::On(0, 60), smf::Off(5, 60)})}));
    file.CombineTracks();
    // One track needs no merging, so even after CombineTracks there is no combined track, and the
    // search below has to read the original.
    EXPECT_EQ(file.CombinedTrack(), nullptr);
    EXPECT_EQ(file.getAllMidiEventsofType(Channel::None, Meta::Tempo).size(), 1u);
    file.MicroSecondsPerQuarterNote(400000);
    // 60,000,000 / 400,000 = 150. A value of 0 gives 0 beats per minute and must not be used as a
    // divisor.
    EXPECT_EQ(file.BPM, 150u);
    file.MicroSecondsPerQuarterNote(0);
    EXPECT_EQ(file.BPM, 0u);
}

}  // namespace

namespace {

// The combined order is the stable sort by tick of all events in track order, whether the
// ticks are dense (a counting sort) or sparse (merging runs, long or short), for any number
// of tracks.
TEST(BinaryContentFile, CombinedOrderIsTheStableSortByTick) {
    // The fixed seed produces the same files on each run, so a failing round can be repeated.
    std::mt19937 random(3);
    for (int round = 0; round < 60; ++round) {
        const int trackCount = 2 + round % 7;
        // Dense ticks, or sparse ones on a coarse grid so that tracks still meet on equal ticks.
        const std::uint32_t grid = round % 2 ? 1 : 1000000;
        smf::Bytes data = smf::Header(1, trackCount, 96);
        for (int t = 0; t < trackCount; ++t) {
            smf::Bytes body;
            // Some tracks of a few events beside long ones, as a tempo track beside a chart.
            const int events = static_cast<int>(t % 3 == 0 ? random() % 4 : random() % 200);
            for (int e = 0; e < events; ++e) {
                // A quarter of the possible deltas are 0, so ties occur within a track as well as
                // between tracks. The largest, 3 * 1,000,000, still fits a four-byte delta time,
                // and e % 128 keeps the note within a data byte.
                smf::Append(body, smf::On(static_cast<std::uint32_t>(random() % 4) * grid, e % 128));
            }
            smf::Append(data, smf::Track(body));
        }
        BinaryContentFile file(data);
        std::vector<BinaryContentEvent*> expected;
        for (const auto& track : file.tracks)
            expected.insert(expected.end(), track.midiEvents.begin(), track.midiEvents.end());
        // Events were appended in track order, so a stable sort leaves equal ticks in that order,
        // which is the tie rule the merge must follow.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto* a, const auto* b) { return a->deltaTimeFromStart < b->deltaTimeFromStart; });
        const BinaryContentTrack* combined = file.CombinedTrack();
        ASSERT_NE(combined, nullptr);
        // This compares pointers, not contents: the merged track must hold the very same event
        // objects, in the same order even among ties.
        ASSERT_EQ(combined->midiEvents, expected) << "round " << round;
        std::uint64_t sum = 0;
        for (const auto* event : combined->midiEvents) {
            // Each sampleTime is the gap from the previous merged event, so the running sum must
            // arrive at each event's own tick.
            sum += event->sampleTime;
            ASSERT_EQ(sum, event->deltaTimeFromStart);
        }
        // With no events in any track the sum stays 0, and so must the total.
        EXPECT_EQ(combined->totalTime, sum);
    }
}

}  // namespace
