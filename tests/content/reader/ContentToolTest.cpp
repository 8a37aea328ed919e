// Runs the built strumline-content binary as authors and the song pipeline do.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "SmfBuilder.h"
#include "content/reader/CryptoHelper.h"
#include "support/TestDataDir.h"

namespace {

namespace fs = std::filesystem;
using smf::Bytes;

// Outcome of one run of the tool. A status of -1 means there was no normal exit, so it can't be
// confused with a real exit code.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Gives each test its own scratch directory and runs the tool there through the shell. Output goes
// to files in that directory, which Run reads back into a Result, and TearDown deletes the lot.
class ContentTool : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        m_dir = TestTempBase() / ("content_tool_" + std::to_string(getpid()) + "_" +
                                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_tool = fs::path(STRUMLINE_BINARY_DIR) / "tools" / "strumline-content";
        // A fatal failure in SetUp keeps the test body from running, so a tool that was not built
        // gives one clear message.
        ASSERT_TRUE(fs::exists(m_tool)) << m_tool;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    // Returns the full path so that a call can stand inside an argument string. The temporary
    // stream closes at the end of its statement, so the data is on disk before the tool starts.
    std::string Write(const std::string& name, const Bytes& data) const {
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return PathOf(name);
    }
    // A file that can't be opened reads as an empty string, so existence has to be checked
    // separately.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The arguments reach the shell as written: quoted values work, but unquoted paths must hold
    // no spaces or shell characters. Each run overwrites the captures of the one before, and
    // /dev/null as input keeps the tool from waiting on a terminal.
    Result Run(const std::string& arguments) const {
        const std::string out = PathOf("stdout"), err = PathOf("stderr");
        const std::string command = m_tool.string() + " " + arguments + " >" + out + " 2>" + err + " </dev/null";
        const int raw = std::system(command.c_str());
        Result result;
        // std::system returns a wait status, not the exit code, so it has to be unpacked before it
        // can be compared with 0 or 1.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = Read(out);
        result.err = Read(err);
        return result;
    }

    fs::path m_dir;
    fs::path m_tool;
};

// Two tracks: the tempo (0.25 s per quarter at 480 ticks), then a tap and a long note of Easy
// and one SuperEasy note.
Bytes Song() {
    // In the chart, 72 runs from tick 480 to 520, 75 from 520 to 1480 and 61 from 1480 to 1490. A
    // tick is 0.25 / 480 s, so they start at 0.25, 0.270833 and 0.770833 s. The raw bytes are a
    // program change to 0x1D, which is 29. The expected texts below depend on these numbers.
    return smf::File({smf::Concat({smf::Meta(0, 0x03, "Tempo"), smf::Tempo(0, 250000), smf::EndOfTrack()}),
                      smf::Concat({smf::Meta(0, 0x03, "Chart"),
                                   {0x00, 0xC0, 0x1D},
                                   smf::On(480, 72),
                                   smf::Off(40, 72),
                                   smf::On(0, 75),
                                   smf::Off(960, 75),
                                   smf::On(0, 61),
                                   smf::Off(10, 61),
                                   smf::EndOfTrack()})});
}

TEST_F(ContentTool, EncryptsPrintsNotesAndDecrypts) {
    const std::string plain = Write("song.mid", Song());
    const std::string stored = PathOf("song.bin");
    Result encrypt = Run("encrypt " + plain + " " + stored);
    ASSERT_EQ(encrypt.status, 0) << encrypt.err;
    EXPECT_EQ(encrypt.out, "");
    EXPECT_EQ(Read(stored).size() % 16, 0u);
    EXPECT_FALSE(fs::exists(stored + ".tmp"));

    // The 40-tick note is a tap and prints a duration of 0; the 960-tick one lasts 960 * 0.25 /
    // 480 = 0.5 s. Running without --difficulty must give the same text as asking for easy.
    const std::string csv =
        "noteOrder,timeAppear,duration,stringIndex,nodeID,type\n"
        "0,0.250000,0.000000,0,72,0\n"
        "1,0.270833,0.500000,3,75,1\n";
    Result notes = Run("notes " + stored);
    ASSERT_EQ(notes.status, 0) << notes.err;
    EXPECT_EQ(notes.out, csv);
    EXPECT_EQ(notes.err, "");
    EXPECT_EQ(Run("notes " + plain + " --plain --difficulty easy").out, csv);
    EXPECT_EQ(Run("notes " + plain + " --plain --difficulty superEasy").out,
              "noteOrder,timeAppear,duration,stringIndex,nodeID,type\n0,0.770833,0.000000,1,61,0\n");
    // A difficulty without notes still prints the header line.
    EXPECT_EQ(Run("notes " + plain + " --plain --difficulty superHard").out,
              "noteOrder,timeAppear,duration,stringIndex,nodeID,type\n");

    const std::string decrypted = PathOf("back.mid");
    ASSERT_EQ(Run("decrypt " + stored + " " + decrypted).status, 0);
    EXPECT_EQ(Read(decrypted), Read(plain));

    // The tool's file is what the library decrypts.
    const std::string bytes = Read(stored);
    const auto library = Korvalin::Content::CryptoHelper::DeCryptContentFile(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(std::string(library.begin(), library.end()), Read(plain));
}

TEST_F(ContentTool, InspectsTracksTempoAndCounts) {
    Result inspect = Run("inspect " + Write("song.mid", Song()) + " --plain");
    ASSERT_EQ(inspect.status, 0) << inspect.err;
    // Looks for parts, so other output may change freely. The chart's 9 events are its name, the
    // program change, six note events and the end of track; 1490 is the sum of its deltas, and
    // 60000000 / 250000 gives 240 BPM.
    for (const char* part : {"format: MultiTrack", "tracks: 2", "deltaTicksPerQuarterNote: 480",
                             "track 0: name \"Tempo\", events 3, notesPlayed 0",
                             "track 1: name \"Chart\", events 9, notesPlayed 3, totalTime 1490, programs 0 29",
                             "tempo: 250000 microseconds per quarter note, 240 BPM",
                             "notes: superEasy 1, easy 2, normal 0, advanced 0, superHard 0"}) {
        EXPECT_NE(inspect.out.find(part), std::string::npos) << part << "\n" << inspect.out;
    }
}

TEST_F(ContentTool, OtherSecretsFromTheCommandLine) {
    const std::string plain = Write("song.mid", Song());
    const std::string stored = PathOf("song.bin");
    const std::string key = "--passphrase 'An author key of choice' --salt 0011223344556677";
    ASSERT_EQ(Run("encrypt " + plain + " " + stored + " " + key).status, 0);
    EXPECT_EQ(Run("notes " + stored + " " + key).status, 0);
    // Without the options the built-in secrets are used and must not fit. A wrong key shows up in
    // the padding check, which about one key in 256 passes by chance, so a new passphrase, salt or
    // song could upset this case.
    Result wrong = Run("notes " + stored);
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err.rfind("decryption error: ", 0), 0u) << wrong.err;
    EXPECT_EQ(Run("decrypt " + stored + " " + PathOf("back.mid") + " " + key).status, 0);
    EXPECT_EQ(Read(PathOf("back.mid")), Read(plain));
}

TEST_F(ContentTool, FailsWithOneLineAndNothingOnStdout) {
    Bytes badTrack = Song();
    // The MIDI header chunk takes 14 bytes (4 of id, 4 of length, 6 of data), so index 14 is the
    // first letter of the first track's id.
    badTrack[14] = 'X';
    const std::string bad = Write("bad.mid", badTrack);
    const std::string plain = Write("song.mid", Song());
    const Bytes stored = Korvalin::Content::CryptoHelper::EnCryptContentFile(Song());
    const std::string shortened = Write("short.bin", Bytes(stored.begin(), stored.end() - 1));
    const std::string empty = Write("empty.bin", Korvalin::Content::CryptoHelper::EnCryptContentFile({}));
    Bytes cut = Song();
    cut.resize(cut.size() - 2);
    const std::string truncated = Write("cut.mid", cut);

    struct Case {
        std::string arguments;
        std::string error;  // the whole line, or its start when it ends in '*'
    };
    // Bad input to encrypt is refused with the MIDI error, so the song is parsed before anything
    // is stored. The plain song read without --plain may fail on its length or on its padding,
    // hence the loose match.
    for (const Case& c : {
             Case{"notes " + bad + " --plain", "Midi Failed to Load!: Invalid track!"},
             Case{"inspect " + bad + " --plain", "Midi Failed to Load!: Invalid track!"},
             Case{"encrypt " + bad + " " + PathOf("out.bin"), "Midi Failed to Load!: Invalid track!"},
             Case{"notes " + truncated + " --plain", "Midi Failed to Load!: *"},
             Case{"notes " + shortened, "decryption error: length *"},
             Case{"notes " + plain, "decryption error: *"},
             Case{"notes " + empty, "MIDI file is empty"},
             Case{"notes " + PathOf("missing.bin"), "cannot read *"},
             Case{"notes " + plain + " --plain --difficulty hard", "unknown difficulty *"},
             Case{"notes " + plain + " --salt 12", "--salt needs 16 hex digits"},
             Case{"decrypt " + shortened + " " + PathOf("x.mid"), "decryption error: length *"},
             Case{"frobnicate " + plain, "usage: *"},
             Case{"", "usage: *"},
         }) {
        SCOPED_TRACE(c.arguments);
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        ASSERT_FALSE(result.err.empty());
        // The first newline must also be the last character, which proves that there is exactly
        // one line and that it is terminated.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
        const std::string line = result.err.substr(0, result.err.size() - 1);
        if (c.error.back() == '*') {
            EXPECT_EQ(line.rfind(c.error.substr(0, c.error.size() - 1), 0), 0u) << line;
        } else {
            EXPECT_EQ(line, c.error);
        }
    }
    // The failed encrypt and decrypt runs above named these outputs, and neither may leave a file
    // behind.
    EXPECT_FALSE(fs::exists(PathOf("out.bin")));
    EXPECT_FALSE(fs::exists(PathOf("x.mid")));
}

// The pipeline step that writes the catalog's digests: every song's two files, the authored
// layout kept, and no catalog written when a file is missing.
TEST_F(ContentTool, WritesTheSongFilesDigestsIntoTheCatalog) {
    // The contents are "abc" and nothing at all, whose SHA-256 digests are published test values,
    // so the expected text does not come from the code being tested.
    Write("a.bin", Bytes{'a', 'b', 'c'});
    Write("a.mp3", Bytes{});
    const std::string catalog =
        "{\n  \"songs\": [\n    {\n      \"id\": 1,\n      \"fileSongName\": \"a.mp3\",\n      \"songBinaryName\": "
        "\"a.bin\",\n      \"rewards\": [\n        {\"gem\": 0, \"exp\": 5}\n      ]\n    }\n  ]\n}\n";
    const std::string path = Write("songs.json", Bytes(catalog.begin(), catalog.end()));
    const Result ok = Run("digests " + path + " " + m_dir.string());
    ASSERT_EQ(ok.status, 0) << ok.err;
    const std::string written = Read(path);
    EXPECT_NE(
        written.find("\"songBinarySha256\": \"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\""),
        std::string::npos)
        << written;
    EXPECT_NE(written.find("\"fileSongSha256\": \"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\""),
              std::string::npos)
        << written;
    // The reward stays on one line, as authored; writing the whole JSON out afresh in a uniform
    // style would break this.
    EXPECT_NE(written.find("{\"gem\": 0, \"exp\": 5}"), std::string::npos) << written;

    // The catalog already holds digests from the first run. With one song file gone, the run has
    // to fail, name that file and leave the catalog byte for byte as it was.
    fs::remove(m_dir / "a.mp3");
    const Result missing = Run("digests " + path + " " + m_dir.string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("a.mp3"), std::string::npos) << missing.err;
    EXPECT_EQ(Read(path), written);
}

}  // namespace
