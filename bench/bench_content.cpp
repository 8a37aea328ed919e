// Content loading: our decrypt + parse + generate on two generated songs, against Debian's
// libsmf loading the same plain SMF from memory. The last line is one JSON object.
#include <benchmark/benchmark.h>
#include <smf.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ConsoleOptions.h"
#include "content/reader/CryptoHelper.h"
#include "content/reader/GlobalKey.h"
#include "content/reader/NoteGeneration.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Korvalin::Content::CryptoHelper;
using Korvalin::Content::GlobalKey;
using Korvalin::Data::Difficulty;
using Korvalin::Data::NoteData;
using Korvalin::Data::NoteGeneration;

// Builds one track body, with running status wherever the status repeats.
class TrackWriter {
public:
    // `bytes` begins with its status byte, and ticks must not go down, because the delta is an
    // unsigned difference. A channel status equal to the previous one is left out: 0xB1 at tick 0
    // and again at tick 80 makes the second event 50 0B and its value, three data bytes after no
    // status.
    void Event(std::uint32_t tick, std::initializer_list<std::uint8_t> bytes) {
        VarInt(tick - m_tick);
        m_tick = tick;
        auto it = bytes.begin();
        if (*it < 0xF0 && *it == m_status) {
            ++it;
        } else {
            // Statuses from 0xF0 up end running status, so 0 is kept instead and the next channel
            // event writes its status in full.
            m_status = *it < 0xF0 ? *it : 0;
        }
        m_body.insert(m_body.end(), it, bytes.end());
    }
    // The length goes out as a single byte, so `data` must stay below 128 bytes. Running status
    // does not carry over a meta event, hence the reset.
    void Meta(std::uint32_t tick, std::uint8_t type, const Bytes& data) {
        VarInt(tick - m_tick);
        m_tick = tick;
        m_status = 0;
        m_body.insert(m_body.end(), {0xFF, type, static_cast<std::uint8_t>(data.size())});
        m_body.insert(m_body.end(), data.begin(), data.end());
    }
    // The event holds three bytes, highest first: 468750 becomes 07 27 0E.
    void Tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter) {
        Meta(tick, 0x51,
             {static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
              static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
              static_cast<std::uint8_t>(microsecondsPerQuarter)});
    }
    // Ends the track at the tick of its last event, with a delta of 0. Call it once, after the
    // last event: another call would append a second end marker.
    Bytes Finish() {
        Meta(m_tick, 0x2F, {});
        return m_body;
    }

private:
    // Splits off seven bits at a time, lowest first, then writes the groups in reverse with the
    // top bit set on all but the last: 480 gives 60 and 03 and goes out as 83 60. The do-while
    // gives a delta of 0 its one byte, and four groups hold 28 bits.
    void VarInt(std::uint32_t value) {
        std::uint8_t groups[4];
        int count = 0;
        do {
            groups[count++] = value & 0x7F;
            value >>= 7;
        } while (value && count < 4);
        for (int i = count - 1; i >= 0; --i) m_body.push_back(groups[i] | (i ? 0x80 : 0));
    }

    Bytes m_body;
    // Absolute tick of the last event, from which the next delta is counted.
    std::uint32_t m_tick = 0;
    // The status the next event may leave out, or 0 when it must write its own.
    std::uint8_t m_status = 0;
};

// The standard fixes the sequence of mt19937, and a plain remainder adds nothing that differs
// between libraries, so a seed gives the same draws everywhere. `below` must not be 0.
std::uint32_t Draw(std::mt19937& random, std::uint32_t below) { return static_cast<std::uint32_t>(random() % below); }
std::uint32_t Draw(std::mt19937& random, int below) { return Draw(random, static_cast<std::uint32_t>(below)); }

// Notes of one band in a track: note-on, then a velocity-0 note-on as its end.
struct NoteSpec {
    std::uint32_t tick, length;
    std::uint8_t key;
};

// The notes may come in any order of bands, since the multimap sorts their events by tick. Events
// on the same tick keep their insertion order, so within a band listed by time, a note ending
// where the next begins is closed first. Both kinds of event share one status byte, which lets the
// writer drop nearly all of them.
Bytes NotesTrack(const std::vector<NoteSpec>& notes, const std::string& name, std::uint8_t channel) {
    std::multimap<std::uint32_t, std::array<std::uint8_t, 3>> events;
    for (const NoteSpec& n : notes) {
        events.insert({n.tick, {static_cast<std::uint8_t>(0x90 | channel), n.key, 100}});
        events.insert({n.tick + n.length, {static_cast<std::uint8_t>(0x90 | channel), n.key, 0}});
    }
    TrackWriter writer;
    writer.Meta(0, 0x03, Bytes(name.begin(), name.end()));
    writer.Event(0, {static_cast<std::uint8_t>(0xC0 | channel), 29});
    for (const auto& [tick, e] : events) writer.Event(tick, {e[0], e[1], e[2]});
    return writer.Finish();
}

// Format 1 with a header length of 6. Numbers are stored highest byte first, so a division of 480
// is 01 E0. The track count fills only the low byte of its field, which limits `bodies` to 255.
Bytes SmfFile(const std::vector<Bytes>& bodies, int division) {
    Bytes out{'M',
              'T',
              'h',
              'd',
              0,
              0,
              0,
              6,
              0,
              1,
              0,
              static_cast<std::uint8_t>(bodies.size()),
              static_cast<std::uint8_t>(division >> 8),
              static_cast<std::uint8_t>(division)};
    for (const Bytes& body : bodies) {
        out.insert(out.end(), {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(body.size() >> 24),
                               static_cast<std::uint8_t>(body.size() >> 16),
                               static_cast<std::uint8_t>(body.size() >> 8), static_cast<std::uint8_t>(body.size())});
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// A 3-minute chart at 128 BPM: a tempo track; a chart track with 2,000 Easy notes and
// 3,700 notes in the other bands; an accompaniment track of about 3,000 controllers and
// pitch bends. Every track uses running status.
Bytes RealisticSong() {
    constexpr int kDivision = 480;
    constexpr std::uint32_t kSongTicks = 128 * 3 * kDivision;  // 384 beats
    std::mt19937 random(7);
    TrackWriter tempo;
    tempo.Meta(0, 0x03, {'T', 'e', 'm', 'p', 'o'});
    tempo.Meta(0, 0x58, {4, 2, 24, 8});
    // 60,000,000 / 128 BPM = 468750 microseconds a beat, so the 384 beats last 180 s.
    tempo.Tempo(0, 468750);

    std::vector<NoteSpec> chart;
    const int bandCounts[5] = {700, 2000, 900, 1000, 1100};
    // With the widths below, the bands cover keys 60-64, 72-76, 84-88, 96-102 and 120-124: they
    // never overlap, and they stay under the MIDI limit of 128.
    const int lowKeys[5] = {60, 72, 84, 96, 120};
    const int widths[5] = {5, 5, 5, 7, 5};
    for (int band = 0; band < 5; ++band) {
        // Rounding down keeps the whole band inside the song: 184320 / 2000 gives 92, and the last
        // of those notes starts at 1999 * 92 = 183908.
        const std::uint32_t step = kSongTicks / static_cast<std::uint32_t>(bandCounts[band]);
        for (int i = 0; i < bandCounts[band]; ++i) {
            // About one note in four is long, 240 to 719 ticks, and then cut to three steps: at a
            // step of 92 none exceeds 276.
            const std::uint32_t length = Draw(random, 4) == 0 ? 240 + Draw(random, 480) : 60;
            chart.push_back({static_cast<std::uint32_t>(i) * step, std::min(length, step * 3),
                             static_cast<std::uint8_t>(lowKeys[band] + static_cast<int>(Draw(random, widths[band])))});
        }
    }
    TrackWriter backing;
    backing.Meta(0, 0x03, {'B', 'a', 'c', 'k'});
    backing.Event(0, {0xC1, 33});
    for (std::uint32_t tick = 0; tick < kSongTicks; tick += 80) {
        backing.Event(tick, {0xB1, 11, static_cast<std::uint8_t>(Draw(random, 128))});
        // A bend every third controller breaks the running status, so both the full and the
        // shortened form occur: 2304 controllers and 768 bends in all.
        if (tick % 240 == 0) backing.Event(tick, {0xE1, 0, static_cast<std::uint8_t>(Draw(random, 128))});
    }
    return SmfFile({tempo.Finish(), NotesTrack(chart, "Chart", 0), backing.Finish()}, kDivision);
}

// About 80 KB: 12,000 notes over four tracks, and a tempo change every two beats.
Bytes StressFile() {
    constexpr int kDivision = 96;
    std::mt19937 random(11);
    TrackWriter tempo;
    // Tempos run from 400000 to 599999 microseconds a beat, about 150 down to 100 BPM.
    for (std::uint32_t i = 0; i < 300; ++i) tempo.Tempo(i * 2 * kDivision, 400000 + Draw(random, 200000));
    std::vector<Bytes> bodies{tempo.Finish()};
    for (int t = 0; t < 4; ++t) {
        std::vector<NoteSpec> notes;
        for (std::uint32_t i = 0; i < 3000; ++i) {
            // Each track starts a note every 12 ticks and the tracks are 3 ticks apart, so across
            // the file a note starts every 3 ticks. Keys reach 127, the highest MIDI allows.
            notes.push_back({i * 12 + static_cast<std::uint32_t>(t) * 3, 6 + Draw(random, 100),
                             static_cast<std::uint8_t>(48 + Draw(random, 80))});
        }
        bodies.push_back(NotesTrack(notes, "Part", static_cast<std::uint8_t>(t)));
    }
    return SmfFile(bodies, kDivision);
}

struct Song {
    Bytes plain;
    // The encrypted form of `plain`, empty until main fills it.
    Bytes stored;
};

// Built on the first call and shared by reference, so the benchmarks see what main stores in it.
Song& RealisticSongFiles() {
    static Song song{RealisticSong(), {}};
    return song;
}
Song& StressFiles() {
    static Song song{StressFile(), {}};
    return song;
}

// The callback writes to a local by reference, so this relies on the load calling it before
// returning. Without a call the count stays 0.
std::size_t LoadOnce(const Bytes& stored) {
    std::size_t count = 0;
    NoteGeneration::LoadFileContent(
        stored, Difficulty::Easy, [&](const std::vector<NoteData>& notes) { count = notes.size(); }, nullptr);
    return count;
}

double MicrosecondsOf(auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_SongLoad(benchmark::State& state) {
    const Bytes& stored = RealisticSongFiles().stored;
    for (auto _ : state) benchmark::DoNotOptimize(LoadOnce(stored));
}
void BM_StressLoad(benchmark::State& state) {
    const Bytes& stored = StressFiles().stored;
    for (auto _ : state) benchmark::DoNotOptimize(LoadOnce(stored));
}
// Freeing the result is timed along with loading it. A failed load marks the run as an error,
// which the reporter then leaves out.
void Libsmf(benchmark::State& state, const Bytes& plain) {
    for (auto _ : state) {
        smf_t* smf = smf_load_from_memory(plain.data(), static_cast<int>(plain.size()));
        if (!smf) {
            state.SkipWithError("libsmf cannot load the file");
            break;
        }
        benchmark::DoNotOptimize(smf);
        smf_delete(smf);
    }
}
void BM_SongLibsmf(benchmark::State& state) { Libsmf(state, RealisticSongFiles().plain); }
void BM_StressLibsmf(benchmark::State& state) { Libsmf(state, StressFiles().plain); }

// main looks the results up by these function names, so a renamed benchmark must be renamed there
// too.
BENCHMARK(BM_SongLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SongLibsmf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StressLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StressLibsmf)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration for the closing JSON line.
class CapturingReporter : public benchmark::ConsoleReporter {
public:
    CapturingReporter() : ConsoleReporter(ConsoleOptions()) {}
    std::map<std::string, double> microseconds;

    // Aggregates are passed over so that a mean or deviation cannot replace a measured time; with
    // repetitions the last one stays.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate || run.error_occurred) continue;
            // The multipliers are units per second, so 2.5 ms becomes 2.5 * 1e6 / 1e3 = 2500
            // microseconds.
            microseconds[run.run_name.function_name] = run.GetAdjustedRealTime() *
                                                       benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                                                       benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Song& song = RealisticSongFiles();
    Song& stress = StressFiles();
    // STRUMLINE_BENCH_CONTENT_DIR=DIR writes the two plain SMFs there (song.mid, stress.mid).
    if (const char* dir = std::getenv("STRUMLINE_BENCH_CONTENT_DIR")) {
        for (const auto& [name, data] :
             {std::pair{"/song.mid", &song.plain}, std::pair{"/stress.mid", &stress.plain}}) {
            if (FILE* out = std::fopen((std::string(dir) + name).c_str(), "wb")) {
                std::fwrite(data->data(), 1, data->size(), out);
                std::fclose(out);
            }
        }
    }
    // Encrypt through an explicit key so that the library's own derived key stays cold and
    // the first load below pays for it, as the first song of a game session does.
    const auto material =
        CryptoHelper::DeriveKey(CryptoHelper::PasswordFromPassphrase(GlobalKey::GetMidiKey()), GlobalKey::GetSalt());
    // Both files must be encrypted before the first loads and the benchmarks, which read only
    // `stored`.
    song.stored = CryptoHelper::Encrypt(song.plain, material);
    stress.stored = CryptoHelper::Encrypt(stress.plain, material);
    std::size_t songNotes = 0;
    std::size_t stressNotes = 0;
    // The song has to come first: in the other order the cost of deriving the key would land in
    // stress_first_us.
    const double songFirstUs = MicrosecondsOf([&] { songNotes = LoadOnce(song.stored); });
    const double stressFirstUs = MicrosecondsOf([&] { stressNotes = LoadOnce(stress.stored); });
    std::printf("song: %zu bytes, %zu Easy notes; stress: %zu bytes, %zu Easy notes\n", song.plain.size(), songNotes,
                stress.plain.size(), stressNotes);

    benchmark::Initialize(&argc, argv);
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Gives -1 for a benchmark that a command-line filter left out or that ended in an error.
    auto figure = [&](const char* name) {
        auto it = reporter.microseconds.find(name);
        return it == reporter.microseconds.end() ? -1.0 : it->second;
    };
    const double songUs = figure("BM_SongLoad");
    const double songLibsmfUs = figure("BM_SongLibsmf");
    const double stressUs = figure("BM_StressLoad");
    const double stressLibsmfUs = figure("BM_StressLibsmf");
    // The ratios are our time over libsmf's, so 150 against 200 microseconds prints 0.750 and less
    // than 1 means ours is faster. A missing libsmf time gives -1 instead of a division.
    std::printf(
        "{\"song_us\": %.1f, \"song_libsmf_us\": %.1f, \"stress_us\": %.1f, \"stress_libsmf_us\": %.1f, "
        "\"stress_ratio\": %.3f, \"song_ratio\": %.3f, \"song_first_us\": %.1f, \"stress_first_us\": %.1f, "
        "\"song_bytes\": %zu, \"song_notes\": %zu, \"stress_bytes\": %zu, "
        "\"stress_notes\": %zu}\n",
        songUs, songLibsmfUs, stressUs, stressLibsmfUs, stressLibsmfUs > 0 ? stressUs / stressLibsmfUs : -1.0,
        songLibsmfUs > 0 ? songUs / songLibsmfUs : -1.0, songFirstUs, stressFirstUs, song.plain.size(), songNotes,
        stress.plain.size(), stressNotes);
    return 0;
}
