// strumline-content: the content tool for song authors and the song pipeline.
//   encrypt IN.mid OUT.bin | decrypt IN.bin OUT.mid | notes FILE | inspect FILE
//   | digests CATALOG.json SONGS_DIR
// The key commands take --passphrase TEXT --salt HEX; notes and inspect take --plain,
// notes takes --difficulty. digests writes each song's SHA-256 digests into the catalog. On failure: exit 1, one line on stderr, nothing on stdout.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/reader/BinaryContentFile.h"
#include "content/reader/ContentDigest.h"
#include "content/reader/ContentNoteGenerator.h"
#include "content/reader/CryptoHelper.h"
#include "content/reader/DecryptionError.h"
#include "content/reader/GlobalKey.h"
#include "content/reader/MidiLoadError.h"

namespace {

using Korvalin::Content::CryptoHelper;
using Korvalin::Content::GlobalKey;
using Korvalin::Data::ContentNoteGenerator;
using Korvalin::Data::Difficulty;
using Korvalin::Data::NoteData;
using Korvalin::Synth::BinaryContent::BinaryContentFile;
using Korvalin::Synth::BinaryContent::BinaryContentHelper;
using Korvalin::Synth::BinaryContent::BinaryContentTrack;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kUsage =
    "usage: strumline-content encrypt IN.mid OUT.bin | decrypt IN.bin OUT.mid | "
    "notes FILE [--plain] [--difficulty superEasy|easy|normal|advanced|superHard] | inspect FILE [--plain] | "
    "digests CATALOG.json SONGS_DIR; "
    "encrypt, decrypt, notes and inspect take [--passphrase TEXT --salt HEX]";

// A usage or input mistake: its text is the whole error line.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The parsed command line. The pass phrase and salt stay unset unless given, which is how KeyFor
// knows to fall back on the library's own; `files` keeps the order typed, input or catalog first.
struct Options {
    std::string command;
    std::vector<std::string> files;
    bool plain = false;
    Difficulty difficulty = Difficulty::Easy;
    std::optional<std::string> passphrase;
    std::optional<std::string> salt;
};

// The order must follow the Difficulty enumerators: ParseDifficulty and Inspect cast the index
// straight to the enum, so "normal" at index 2 stands for the value 2.
constexpr const char* kDifficultyNames[] = {"superEasy", "easy", "normal", "advanced", "superHard"};

Difficulty ParseDifficulty(const std::string& name) {
    for (int i = 0; i < 5; ++i) {
        if (name == kDifficultyNames[i]) return static_cast<Difficulty>(i);
    }
    throw ToolError("unknown difficulty '" + name + "' (superEasy, easy, normal, advanced or superHard)");
}

// Options and file names may come in any order after the command. What fits the command is checked
// once everything is read, so the message does not depend on that order.
Options ParseArguments(int argc, char** argv) {
    Options options;
    if (argc < 2) throw ToolError(kUsage);
    options.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        // Moves `i` onto the value, so the loop does not read it again as an option or a file. The
        // value is taken as it stands, even with a leading dash; an option at the very end has
        // none and throws.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw ToolError(argument + " needs a value");
            return argv[++i];
        };
        if (argument == "--plain") {
            options.plain = true;
        } else if (argument == "--difficulty") {
            options.difficulty = ParseDifficulty(value());
        } else if (argument == "--passphrase") {
            options.passphrase = value();
        } else if (argument == "--salt") {
            options.salt = value();
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A lone "-" has size 1 and misses this branch, so it is taken as a file name.
            throw ToolError("unknown option " + argument);
        } else {
            options.files.push_back(argument);
        }
    }
    // The second "file" of digests is a directory; only the number of names is checked here.
    const bool twoFiles = options.command == "encrypt" || options.command == "decrypt" || options.command == "digests";
    const bool oneFile = options.command == "notes" || options.command == "inspect";
    if (!twoFiles && !oneFile) throw ToolError(kUsage);
    if (options.files.size() != (twoFiles ? 2u : 1u)) throw ToolError(kUsage);
    if (options.plain && twoFiles) throw ToolError("--plain applies to notes and inspect only");
    // Easy is also the default, so the parsed options cannot tell whether the option was given.
    // The raw arguments are searched instead.
    if (options.command != "notes" && std::find(argv, argv + argc, std::string("--difficulty")) != argv + argc) {
        throw ToolError("--difficulty applies to notes only");
    }
    return options;
}

// Reads two hex digits per byte, high digit first, in either case: "1f" gives 1 * 16 + 15 = 31.
// The length is checked first, so the loop can index all 16 characters.
std::array<std::uint8_t, 8> ParseSalt(const std::string& text) {
    std::array<std::uint8_t, 8> salt{};
    if (text.size() != 16) throw ToolError("--salt needs 16 hex digits");
    for (std::size_t i = 0; i < 8; ++i) {
        auto digit = [&](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            throw ToolError("--salt needs 16 hex digits");
        };
        salt[i] = static_cast<std::uint8_t>(digit(text[2 * i]) * 16 + digit(text[2 * i + 1]));
    }
    return salt;
}

// The library's key unless the command line overrides the pass phrase or the salt.
CryptoHelper::KeyMaterial KeyFor(const Options& options) {
    // The two overrides are independent: with only --salt the library's pass phrase is still used.
    // Decrypting needs the same pair that encrypted the file.
    const std::string passphrase = options.passphrase.value_or(GlobalKey::GetMidiKey());
    const auto salt = options.salt ? ParseSalt(*options.salt) : GlobalKey::GetSalt();
    return CryptoHelper::DeriveKey(CryptoHelper::PasswordFromPassphrase(passphrase), salt);
}

// Reads in blocks of 64 KiB. An empty file gives an empty vector and no error, so callers that
// need content must check for it.
Bytes ReadFile(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) throw ToolError("cannot read " + path + ": " + std::strerror(errno));
    Bytes data;
    std::uint8_t buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) data.insert(data.end(), buffer, buffer + got);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    // errno is saved before fclose can change it.
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    std::fclose(in);
    if (failed) throw ToolError("cannot read " + path + ": " + std::strerror(error));
    return data;
}

// Written beside the target and renamed over it, so a failed run leaves no half file.
void WriteFile(const std::string& path, const Bytes& data) {
    // In the same directory as the target, so the rename stays within one file system.
    const std::string temporary = path + ".tmp";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw ToolError("cannot write " + path + ": " + std::strerror(errno));
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Pushes the buffered bytes out now, so that a failed write shows in the stream state
        // while the target is still untouched.
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            throw ToolError("cannot write " + path);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        throw ToolError("cannot write " + path + ": " + reason);
    }
}

// With --plain the bytes are returned as read and no key is derived.
Bytes PlainContent(const Options& options) {
    Bytes data = ReadFile(options.files[0]);
    if (options.plain) return data;
    return CryptoHelper::Decrypt(data, KeyFor(options));
}

// Runs generation as the game does, with its error text for empty content.
std::vector<NoteData> Generate(const Bytes& plain, Difficulty difficulty) {
    std::vector<NoteData> result;
    std::optional<std::string> error;
    ContentNoteGenerator generator;
    // Both callbacks write to locals of this function, so they have to run before GenerateNotes
    // returns. A reported error wins over any notes and becomes a ToolError.
    generator.GenerateNotes(
        plain, difficulty, nullptr, [&](std::vector<NoteData> notes) { result = std::move(notes); },
        [&](const std::string& text) { error = text; });
    if (error) throw ToolError(*error);
    return result;
}

// The values go to snprintf unchecked, so each must match its specifier. snprintf returns the
// length the full text needs: for 300 characters the buffer holds 255, and the min keeps the
// append within it. A negative result appends nothing.
void AppendFormat(std::string& out, const char* format, auto... values) {
    char line[256];
    const int length = std::snprintf(line, sizeof line, format, values...);
    if (length > 0) out.append(line, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1));
}

std::string NotesCsv(const Options& options) {
    const std::vector<NoteData> notes = Generate(PlainContent(options), options.difficulty);
    std::string out = "noteOrder,timeAppear,duration,stringIndex,nodeID,type\n";
    // About 40 characters a row, to save regrowing the string; longer rows still fit, as it grows
    // on demand.
    out.reserve(out.size() + notes.size() * 40);
    for (const NoteData& note : notes) {
        AppendFormat(out, "%d,%.6f,%.6f,%d,%d,%d\n", note.noteOrder, static_cast<double>(note.timeAppear),
                     static_cast<double>(note.duration), note.stringIndex, note.nodeID, note.type);
    }
    return out;
}

std::string ByteList(const std::vector<std::uint8_t>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ' ';
        // to_string takes the byte as a number, so 24 is written as "24" and not as a control
        // character.
        out += std::to_string(values[i]);
    }
    return out;
}

std::string Inspect(const Options& options) {
    const Bytes plain = PlainContent(options);
    if (plain.empty()) throw ToolError("MIDI file is empty");
    BinaryContentFile file(plain);
    const auto& header = file.MidiHeader();
    // Indexed by the value of MidiFormat, so the order must follow that enum and the value must be
    // 0 to 2.
    static constexpr const char* kFormats[] = {"SingleTrack", "MultiTrack", "MultiSong"};
    std::string out;
    AppendFormat(out, "format: %s\n", kFormats[static_cast<int>(header.MidiFormat)]);
    AppendFormat(out, "tracks: %zu\n", file.tracks.size());
    AppendFormat(out, "deltaTicksPerQuarterNote: %d\n", header.deltaTicksPerQuarterNote);
    AppendFormat(
        out, "timeFormat: %s\n",
        header.TimeFormat == BinaryContentHelper::MidiTimeFormat::TicksPerBeat ? "TicksPerBeat" : "FamesPerSecond");
    for (std::size_t i = 0; i < file.tracks.size(); ++i) {
        const BinaryContentTrack& track = file.tracks[i];
        out += "track " + std::to_string(i) + ": name \"" + track.trackName + "\", events " +
               std::to_string(track.midiEvents.size()) + ", notesPlayed " + std::to_string(track.notesPlayed) +
               ", totalTime " + std::to_string(track.totalTime) + ", programs " + ByteList(track.programs) +
               ", drumPrograms " + ByteList(track.drumPrograms) + "\n";
    }

    const auto tempos = file.getAllMidiEventsofType(BinaryContentHelper::MidiChannelEvent::None,
                                                    BinaryContentHelper::MidiMetaEvent::Tempo, true);
    // Only the first tempo event is applied, and it must be before MPQN and BPM are printed.
    // Without one the file keeps the values it already has, shown as "default". As a scale, 500000
    // microseconds per quarter note is 120 BPM.
    if (!tempos.empty()) file.MicroSecondsPerQuarterNote(tempos.front()->Parameters[0].AsNumber());
    AppendFormat(out, "tempo: %" PRIu32 " microseconds per quarter note, %" PRIu32 " BPM (%s, of %zu tempo events)\n",
                 file.MPQN, file.BPM, tempos.empty() ? "default" : "first tempo event", tempos.size());

    out += "notes:";
    for (int i = 0; i < 5; ++i) {
        // With 0 ticks per quarter note there is no scale from ticks to beats, so the generator is
        // not called and the count is shown as 0.
        const auto count = header.deltaTicksPerQuarterNote == 0
                               ? std::size_t{0}
                               : ContentNoteGenerator::NotesFromFile(file, static_cast<Difficulty>(i)).size();
        out += std::string(i ? ", " : " ") + kDifficultyNames[i] + " " + std::to_string(count);
    }
    out += "\n";
    return out;
}

// Sets "songBinarySha256" and "fileSongSha256" of every catalog song from its files in
// `songsDir`; a song whose file is missing is an error, so no song ships unchecked. The
// reward tables keep their one-line form.
std::string WriteDigests(const std::string& catalogPath, const std::string& songsDir) {
    const Bytes text = ReadFile(catalogPath);
    // The last argument turns parse exceptions off: bad JSON comes back as a discarded value and
    // gets the tool's own message. The ordered type keeps the members in their order when the
    // catalog is written back.
    auto catalog = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (catalog.is_discarded() || !catalog.is_object() || !catalog.contains("songs") || !catalog["songs"].is_array())
        throw ToolError(catalogPath + " is not a catalog (an object with a \"songs\" array)");
    std::string report;
    for (auto& song : catalog["songs"]) {
        for (auto [file, digest] :
             {std::pair{"songBinaryName", "songBinarySha256"}, std::pair{"fileSongName", "fileSongSha256"}}) {
            // An absent name reads as empty and is skipped, leaving any digest already there as it
            // was.
            const auto name = song.value(file, std::string());
            if (name.empty()) continue;
            // ReadFile throws on a missing file, and the catalog is written only after the loop,
            // so one bad song leaves the whole catalog unchanged.
            const std::string hex = Korvalin::Content::ContentDigest::Sha256Hex(ReadFile(songsDir + "/" + name));
            song[digest] = hex;
            // Hash, two spaces, name: the line form that sha256sum prints.
            report += hex + "  " + name + "\n";
        }
    }
    std::string out = catalog.dump(2) + "\n";
    // dump(2) puts each member on its own line; this joins an object of exactly "gem" and "exp",
    // in that order and with whole numbers, back into {"gem": 5, "exp": 10}. Objects with other
    // members stay spread out. Text inside strings cannot match, since dump escapes line breaks
    // there.
    static const std::regex reward(R"(\{\n\s*"gem": (-?\d+),\n\s*"exp": (-?\d+)\n\s*\})");
    out = std::regex_replace(out, reward, R"({"gem": $1, "exp": $2})");
    WriteFile(catalogPath, Bytes(out.begin(), out.end()));
    return report;
}

// Returns what goes to stdout; throws on any failure.
std::string Run(const Options& options) {
    if (options.command == "encrypt") {
        const Bytes plain = ReadFile(options.files[0]);
        // Refuse to ship a file the game could not read.
        BinaryContentFile check(plain);
        WriteFile(options.files[1], CryptoHelper::Encrypt(plain, KeyFor(options)));
        // The result is the file, so stdout stays empty.
        return {};
    }
    if (options.command == "decrypt") {
        WriteFile(options.files[1], CryptoHelper::Decrypt(ReadFile(options.files[0]), KeyFor(options)));
        return {};
    }
    if (options.command == "digests") return WriteDigests(options.files[0], options.files[1]);
    if (options.command == "notes") return NotesCsv(options);
    // ParseArguments has turned away unknown commands, so only inspect is left.
    return Inspect(options);
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before parsing, on stdout and with exit code 0. With further arguments, --help is
    // taken as a command and ends in the usage error with exit code 1.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("%s\n", kUsage);
        return 0;
    }
    std::string error;
    try {
        // The whole output is built before its first byte is written, so a command that throws
        // leaves stdout empty.
        const std::string out = Run(ParseArguments(argc, argv));
        // Output may still sit in the stdio buffer after fwrite, so a full disk might show only at
        // the flush.
        if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "cannot write to standard output\n");
            return 1;
        }
        return 0;
    } catch (const Korvalin::Synth::BinaryContent::MidiLoadError& e) {
        // Handled ahead of the general case to add the inner message, which what() alone would
        // leave out here.
        const std::string inner = e.InnerMessage();
        error = inner.empty() ? e.what() : std::string(e.what()) + ": " + inner;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown error";
    }
    // Messages can carry text from elsewhere; line breaks become spaces to keep the error on one
    // line.
    for (char& c : error) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
}
