/*
 * Turns an argument list into CommandLineOptions by way of one static table of flags, which the
 * help text is printed from too. ParseCommandLine splits an argument into a name and an optional
 * inline value, finds the table entry that accepts the running program, and lets that entry's
 * apply function check the value and store it. Once the arguments are read, CheckCombination looks
 * at the options as a whole. The first error ends the parse and its text goes to the caller in
 * place of options. User text quoted in an error passes through ConsoleText, which escapes control
 * characters and limits the length.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

using Program = CommandLineProgram;

// Gives a program its own bit, so that a flag can list the programs that accept it in one mask.
// The enum's values are shift counts here: they must stay distinct and below the width of
// unsigned.
constexpr unsigned Bit(Program p) { return 1u << static_cast<unsigned>(p); }
constexpr unsigned kGame = Bit(Program::Game), kSync = Bit(Program::SyncCheck), kHitch = Bit(Program::FrameHitch);

// Tells ParseCommandLine where a flag's value may come from. Of the three, Value alone takes the
// next argument; with `--autoplay miss` the word miss is therefore parsed on its own and refused
// as unknown.
enum class Takes {
    Nothing,
    Value,          // --flag V or --flag=V
    InlineOptional  // --flag or --flag=V only (a following argument is not its value)
};

// A flag: its name, the name of its value, its help line, the programs that accept it, and
// what it does to the options (returns an error text, empty when fine).
struct Flag {
    const char* name;
    Takes takes;
    // Shown in the usage text and, for Takes::Value, in the "needs" error. An InlineOptional entry
    // carries its own brackets and equals sign, because CommandLineUsage joins it to the name
    // without a space.
    const char* value;
    const char* help;
    // A mask of Bit() values. For a program whose bit is not set the flag does not exist: it is
    // refused as unknown and left out of the help.
    unsigned programs;
    // Gets an empty string when the flag came without a value. A returned text stops the parse, so
    // an entry that stores something must return an empty string.
    std::function<std::string(CommandLineOptions&, const std::string&)> apply;
};

std::string Quoted(const std::string& v) {
    std::string out = "\"";
    out += ConsoleText(v, 40);
    out += '"';
    return out;
}

// Reads the whole text as a number in lo..hi and writes out only on success, so a refused value
// leaves the option as it was. T is deduced from out, lo and hi together; callers whose limits
// have another type than the field must name T themselves.
template <class T>
std::string ParseNumber(const char* flag, const std::string& text, T& out, T lo, T hi) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end test refuses trailing characters: "30x" parses as 30 but stops at the x. Empty text
    // and a number too large for T come back as an error code, and from_chars accepts neither
    // leading spaces nor a plus sign.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        return std::string(flag) + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
               ", not " + Quoted(text);
    out = v;
    return {};
}

// An empty folder or file name would quietly mean the default one (a script's unset variable).
std::function<std::string(CommandLineOptions&, const std::string&)> Text(std::string CommandLineOptions::*field,
                                                                         const char* flag, const char* what) {
    // Captures by value because the function outlives this call in the table. flag and what are
    // copied as pointers, so they must point at text that lasts as long as the table, as string
    // literals do.
    return [=](CommandLineOptions& o, const std::string& v) {
        if (v.empty()) return std::string(flag) + " needs " + what + ", not an empty value";
        o.*field = v;
        return std::string();
    };
}

// Ignores the value, which is empty for a Takes::Nothing flag. It can only turn the option on, so
// repeating the flag changes nothing.
std::function<std::string(CommandLineOptions&, const std::string&)> Switch(bool CommandLineOptions::*field) {
    return [=](CommandLineOptions& o, const std::string&) {
        o.*field = true;
        return std::string();
    };
}

// "WIDTHxHEIGHT" in pixels, each side within what a renderer's textures take.
std::string ParseWindowSize(CommandLineOptions& o, const std::string& text) {
    // "1080x1920" splits at index 4 into 1080 and 1920. In "100x200x300" the second part is
    // "200x300", which ParseNumber refuses for its trailing characters. ParseNumber's own messages
    // are dropped in favour of one that quotes the whole text.
    constexpr int kMin = 90, kMax = 8192;
    const auto x = text.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseNumber("--window", text.substr(0, x), w, kMin, kMax).empty() ||
        !ParseNumber("--window", text.substr(x + 1), h, kMin, kMax).empty())
        return "--window needs WIDTHxHEIGHT, each from " + std::to_string(kMin) + " to " + std::to_string(kMax) +
               " pixels, not " + Quoted(text);
    // Stored after both sides have passed, so a bad height does not leave a new width behind.
    o.windowWidth = w;
    o.windowHeight = h;
    return {};
}

// The largest frame count anyone means: a day at 1000 fps.
constexpr int64_t kMaxFrames = 86'400'000;

// Built on the first call and unchanged afterwards, which keeps the Flag pointer held by
// ParseCommandLine valid. The order of the entries is the order of the help text.
const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--song", Takes::Value, "NAME", "start up and play the catalog song NAME through the loading screen",
         kGame | kSync, Text(&CommandLineOptions::song, "--song", "a song name")},
        {"--autoplay", Takes::InlineOptional, "[=MODE]",
         "the built-in player plays (with --headless or --screenshot); one JSON line. MODE miss or sloppy; revive "
         "misses and takes the first three revive offers, x2 plays perfectly and takes the result's x2, each ad "
         "played to its end",
         kGame,
         [](CommandLineOptions& o, const std::string& v) {
             // Both the mode and the offers are set on each use, so the last one wins completely:
             // `--autoplay=revive --autoplay` ends as Perfect with no offers, not as Perfect with
             // revives.
             o.autoplay = true;
             o.autoplayOffers = AutoPlayer::Offers::None;
             // `--autoplay`, `--autoplay=` and `--autoplay=perfect` mean the same.
             if (v.empty() || v == "perfect") {
                 o.autoplayMode = AutoPlayer::Mode::Perfect;
             } else if (v == "miss") {
                 o.autoplayMode = AutoPlayer::Mode::Miss;
             } else if (v == "sloppy") {
                 o.autoplayMode = AutoPlayer::Mode::Sloppy;
             } else if (v == "revive") {
                 // Revive plays in Miss mode and x2 in Perfect mode: the mode sets how the level
                 // is played, the offers field what is accepted along the way.
                 o.autoplayMode = AutoPlayer::Mode::Miss;
                 o.autoplayOffers = AutoPlayer::Offers::Revive;
             } else if (v == "x2") {
                 o.autoplayMode = AutoPlayer::Mode::Perfect;
                 o.autoplayOffers = AutoPlayer::Offers::X2;
             } else {
                 return "--autoplay takes =miss, =sloppy, =revive or =x2, not =" + ConsoleText(v, 40);
             }
             return std::string();
         }},
        {"--seed", Takes::Value, "N", "random draws of the level and of sloppy presses (default 1)", kGame,
         [](CommandLineOptions& o, const std::string& v) {
             // Parsed into a local uint32_t, so o.seed is assigned only when the number was good.
             uint32_t seed = 0;
             std::string e = ParseNumber<uint32_t>("--seed", v, seed, 0, std::numeric_limits<uint32_t>::max());
             if (e.empty()) o.seed = seed;
             return e;
         }},
        {"--list-songs", Takes::Nothing, "", "print the catalog's song names and exit", kGame,
         Switch(&CommandLineOptions::listSongs)},
        {"--headless", Takes::Nothing, "", "no window and no audio device; fixed frame time, as fast as the CPU allows",
         kGame | kSync, Switch(&CommandLineOptions::headless)},
        {"--fps", Takes::Value, "N", "frames per second, 1 to 1000 (default 60; the headless frame time is 1/N)", kGame,
         [](CommandLineOptions& o, const std::string& v) { return ParseNumber("--fps", v, o.fps, 1, 1000); }},
        {"--frames", Takes::Value, "N", "stop after N frames", kGame | kHitch,
         [](CommandLineOptions& o, const std::string& v) {
             // T is named because the literal 0 is an int and kMaxFrames an int64_t, so deduction
             // would find two types.
             return ParseNumber<int64_t>("--frames", v, o.frames, 0, kMaxFrames);
         }},
        {"--screenshot", Takes::Value, "FILE",
         "render through the real renderer and write the last frame as a PNG, then exit (the level: after 240 frames)",
         kGame, Text(&CommandLineOptions::screenshot, "--screenshot", "a file name")},
        {"--script", Takes::Value, "FILE",
         "drive the level (or, from `start menu`, the whole game) with the timed taps, drags, keys, waits and shots of "
         "FILE (see the README); with --autoplay the built-in player plays every level it reaches",
         kGame, Text(&CommandLineOptions::script, "--script", "a file name")},
        {"--popup-gallery", Takes::Value, "DIR", "write one PNG per popup kind, open, with sample data, and exit",
         kGame, Text(&CommandLineOptions::popupGallery, "--popup-gallery", "a folder")},
        {"--play-ad", Takes::Value, "FILE",
         "show a video or image ad creative, or the media of a VAST file, full screen over the menu as a player sees "
         "it, then exit; one JSON line of its events",
         kGame, Text(&CommandLineOptions::playAd, "--play-ad", "a file name")},
        {"--demo", Takes::Nothing, "", "show the engine demo scene instead of the level", kGame,
         Switch(&CommandLineOptions::demo)},
        {"--contact-sheet", Takes::Value, "FILE",
         "draw every character, skin, obstacle and effect into one PNG and exit", kGame,
         Text(&CommandLineOptions::contactSheet, "--contact-sheet", "a file name")},
        {"--dump-prefs", Takes::Nothing, "", "print the stored preferences as JSON and exit", kGame,
         Switch(&CommandLineOptions::dumpPrefs)},
        {"--trace", Takes::Value, "FILE", "write every frame's clocks and every note's offset as CSV", kSync,
         Text(&CommandLineOptions::trace, "--trace", "a file name")},
        {"--audio", Takes::Value, "MODE",
         "the output to measure against: disk (SDL's disk driver), pulse (the PulseAudio server's default sink, "
         "its monitor recorded with parec) or silent (no device: the real-time clock)",
         kSync,
         [](CommandLineOptions& o, const std::string& v) {
             // Checked here since Text() would refuse nothing but an empty value. o.audio
             // therefore stays empty unless the flag was given, which CheckCombination relies on.
             if (v != "disk" && v != "pulse" && v != "silent")
                 return "--audio needs disk, pulse or silent, not " + Quoted(v);
             o.audio = v;
             return std::string();
         }},
        {"--seconds", Takes::Value, "N", "play the first N seconds of the song, 5 to 3600 (default: the whole level)",
         kSync,
         [](CommandLineOptions& o, const std::string& v) { return ParseNumber("--seconds", v, o.seconds, 5, 3600); }},
        {"--stall-at", Takes::Value, "SEC",
         "stall the main thread for 300 ms when the song reaches second SEC, 1 to 3600, and report the recovery", kSync,
         [](CommandLineOptions& o, const std::string& v) {
             return ParseNumber("--stall-at", v, o.stallAtSec, 1, 3600);
         }},
        {"--game", Takes::Nothing, "", "time the Game scene on Ember with the built-in player", kHitch,
         Switch(&CommandLineOptions::gameScene)},
        {"--data-dir", Takes::Value, "DIR",
         "the writable folder (preferences, downloads, logs); runs with --autoplay use a fresh temporary one without "
         "it",
         kGame | kSync, Text(&CommandLineOptions::dataDir, "--data-dir", "a folder")},
        {"--assets-dir", Takes::Value, "DIR", "the read-only assets folder", kGame | kSync,
         Text(&CommandLineOptions::assetsDir, "--assets-dir", "a folder")},
        {"--settings", Takes::Value, "FILE", "build settings to read in place of assets/BuildGame/BuildSetting.json",
         kGame, Text(&CommandLineOptions::settingsFile, "--settings", "a file name")},
        {"--content-url", Takes::Value, "URL",
         "the content server songs download from (http://, https:// or file://; default: the settings' content_url)",
         kGame, Text(&CommandLineOptions::contentUrl, "--content-url", "an address")},
        {"--window", Takes::Value, "WxH",
         "the window's size in pixels (default 540x960; 1080x1920 for a full-HD phone), and a --screenshot's", kGame,
         ParseWindowSize},
        {"--quality", Takes::Value, "LEVEL",
         "graphics quality 0 (Fastest: plain backgrounds, fewer effects) to 5 (Fantastic, the default)", kGame,
         [](CommandLineOptions& o, const std::string& v) { return ParseNumber("--quality", v, o.quality, 0, 5); }},
        {"--frame-stats", Takes::Nothing, "",
         "time every frame (update, draw, present; not the pacing sleep) and print p50, p99, max and the share "
         "over the 1/fps budget at exit",
         kGame, Switch(&CommandLineOptions::frameStats)},
        {"--verbose", Takes::Nothing, "", "every log line on the console, not only warnings and errors", kGame | kSync,
         Switch(&CommandLineOptions::verbose)},
        {"--help", Takes::Nothing, "", "print this text and exit", kGame | kSync | kHitch,
         Switch(&CommandLineOptions::help)},
    };
    return flags;
}

// Flags that parse alone but do not go together.
std::string CheckCombination(const CommandLineOptions& o, Program program) {
    // Runs after the last argument, so the order in which flags were typed does not matter. Where
    // several rules are broken, the first one in this function is reported.
    if (program == Program::SyncCheck && o.headless && !o.audio.empty())
        return "--headless has no output to measure; drop --audio";
    // The rules below concern flags of the game alone, so the other programs are done here.
    if (program != Program::Game) return {};
    if (o.autoplay && o.demo) return "--autoplay plays a song, not --demo";
    // The built-in player needs one of the two: `--autoplay --screenshot a.png` passes without
    // --headless, plain `--autoplay` does not.
    if (o.autoplay && !o.headless && o.screenshot.empty())
        return "--autoplay runs with --headless (or --screenshot FILE)";
    if (!o.playAd.empty() && (o.demo || o.autoplay || !o.song.empty() || !o.script.empty()))
        return "--play-ad shows an ad over the menu: drop --song, --autoplay, --script and --demo";
    if (o.seed && o.demo) return "--seed draws a song's level, not --demo";
    if (!o.script.empty() && !o.screenshot.empty()) return "--script takes its own shots; drop --screenshot";
    if (!o.script.empty() && o.demo) return "--script drives the level, not --demo";
    return {};
}

const char* ProgramName(Program p) {
    switch (p) {
        case Program::SyncCheck: return "strumline-sync-check";
        case Program::FrameHitch: return "bench_frame_hitch";
        default: return "strumline";
    }
}

}  // namespace

// Expects the arguments without the program's own name, since args[0] is already looked up as a
// flag. Returns nullopt on the first error and writes its text to error, which may be null; on
// success error is left untouched. When a flag is repeated, the later value replaces the earlier
// one.
std::optional<CommandLineOptions> ParseCommandLine(const std::vector<std::string>& args, std::string* error,
                                                   CommandLineProgram program) {
    CommandLineOptions o;
    auto fail = [&](std::string message) -> std::optional<CommandLineOptions> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i], value;
        // Tells `--song=` from `--song`: the first has an empty value and is refused for it, the
        // second goes on to take the next argument.
        bool inlineValue = false;
        // --fps=30 reads as --fps 30.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            // Splits at the first equals sign, so `--song=a=b` gives the value a=b. An argument
            // that does not start with two dashes is not split.
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = nullptr;
        for (const Flag& f : Flags())
            if (arg == f.name && (f.programs & Bit(program))) flag = &f;
        // Quotes args[i] rather than arg, which has lost its inline value by now.
        if (!flag) return fail("unknown argument " + Quoted(args[i]));
        if (flag->takes == Takes::Value && !inlineValue) {
            if (i + 1 >= args.size()) return fail(std::string(flag->name) + " needs " + flag->value);
            // Takes the next argument whatever it looks like: `--song --demo` asks for a song
            // called --demo. Advancing i here keeps the loop from reading the value again as a
            // flag.
            value = args[++i];
        } else if (flag->takes == Takes::Nothing && inlineValue) {
            return fail(std::string(flag->name) + " takes no value");
        }
        if (std::string e = flag->apply(o, value); !e.empty()) return fail(e);
    }
    if (std::string e = CheckCombination(o, program); !e.empty()) return fail(e);
    return o;
}

std::string CommandLineUsage(CommandLineProgram program) {
    std::string out = std::string("usage: ") + ProgramName(program) + " [flags]\n";
    for (const Flag& f : Flags()) {
        if (!(f.programs & Bit(program))) continue;
        std::string left = std::string("  ") + f.name;
        if (f.takes == Takes::Value) left += std::string(" ") + f.value;
        if (f.takes == Takes::InlineOptional) left += f.value;
        // Pads short entries so that the help column lines up: "  --fps N" has 9 characters and
        // gets 15 spaces. A longer entry would not be cut; it would push its help text to the
        // right.
        if (left.size() < 24) left.resize(24, ' ');
        out += left + " " + f.help + "\n";
    }
    out += "A usage error exits with " + std::to_string(kUsageExitCode) + ".\n";
    if (program == CommandLineProgram::Game)
        out +=
            "In play (the defaults): F or Left arrow for the left lane, J or Right arrow for the right lane,\n"
            "Space for the power; Escape, P or a controller's Start pauses. Settings > CONTROLS changes the\n"
            "three keys (saved for the next run). A game controller: left shoulder, X or d-pad left for the\n"
            "left lane, right shoulder, B, A or d-pad right for the right lane, either trigger for the power.\n"
            "A touch or a mouse click presses the half it lands on; the right mouse button presses the other\n"
            "half, so both buttons meet a double: each half is judged on its own press, so both count when\n"
            "they land inside the judgement window (135 ms either side of the note). Settings > TIMING\n"
            "measures the music offset from taps along a click and sets a visual offset (both saved).\n"
            "With enable_gm_tool in the build settings, the backquote key (`) opens and closes the\n"
            "developer console.\n";
    return out;
}

// Makes text fit to print on one console line. maxBytes limits the output rather than the input
// and is tested before a piece is added, so an escape or a multi-byte character may overrun it by
// up to 3 bytes: 39 plus 4 gives 43.
std::string ConsoleText(std::string_view text, size_t maxBytes) {
    std::string out;
    auto escape = [&out](unsigned char c) {
        // An escape such as \x1b takes four characters and the terminating zero, so 8 bytes are
        // enough.
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
    };
    size_t i = 0;
    for (; i < text.size() && out.size() < maxBytes;) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            // Newline and tab are escaped with the other control characters, so a newline comes
            // out as \x0a. The backslash is escaped too, as \x5c; otherwise a typed \x0a would
            // look the same as a real newline.
            if (c < 0x20 || c == 0x7f || c == '\\')
                escape(c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A whole, shortest-form UTF-8 sequence passes; C1 controls (U+0080..U+009F) and
        // anything broken are escaped byte by byte.
        const size_t len = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        // The length is compared with what is left before the loop reads on, so a sequence cut off
        // by the end of the text is not read past it. A len of 0 means a byte that cannot start a
        // sequence, such as a stray 0x85.
        bool whole = len > 0 && i + len <= text.size();
        for (size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (whole) {
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            // The second byte decides these cases: after 0xc2 a C1 control, after 0xe0 or 0xf0 a
            // longer form than needed, after 0xf4 a value above U+10FFFF, after 0xed a surrogate.
            // Reading it is fine because whole implies a len of at least 2.
            if ((c == 0xc2 && c1 < 0xa0) || (c == 0xe0 && c1 < 0xa0) || (c == 0xf0 && c1 < 0x90) ||
                (c == 0xf4 && c1 >= 0x90) || (c == 0xed && c1 >= 0xa0))
                whole = false;
        }
        if (!whole) {
            // Moves on by a single byte, so the next one is judged afresh: 0xe2 followed by A
            // prints as \xe2A, and U+0085 as \xc2\x85, its second byte being a stray one by then.
            escape(c);
            ++i;
            continue;
        }
        // Added in one piece, so the limit does not cut through the middle of a character.
        out.append(text.substr(i, len));
        i += len;
    }
    // True only when the limit ended the loop. With a limit of 40, 40 plain letters print
    // unmarked, while 41 print as the first 40 and "... (41 bytes)"; the count is that of the
    // input, before escaping.
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}
