/*
 * Checks the command line of the game and its two tool programs through three functions:
 * ParseCommandLine, CommandLineUsage and ConsoleText. The parser returns an empty result and fills
 * an error string when it refuses its input, so the tests compare either the parsed fields or the
 * exact message. The usage test feeds the printed help back into the parser, which ties the two
 * together. The last test covers how foreign text is made fit for a console.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, ParsesEveryModesFlagsIntoOneValue) {
    std::string error;
    // Mixes the two ways to give a value, as the next argument (--fps 30) and inline
    // (--frames=120), so both are covered in one call. The seed is the largest 32-bit unsigned
    // number; one more is refused in the error table below.
    auto o =
        ParseCommandLine({"--headless",        "--fps",  "30",           "--frames=120", "--screenshot", "a.png",
                          "--data-dir",        "/tmp/d", "--assets-dir", "/tmp/a",       "--song",       "Neon Tide",
                          "--autoplay=sloppy", "--seed", "4294967295",   "--verbose",    "--window",     "1080x1920",
                          "--quality",         "0"},
                         &error);
    // An ASSERT, not an EXPECT: the lines below dereference the result, so the test has to stop
    // here if parsing failed.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->fps, 30);
    EXPECT_FLOAT_EQ(o->frameSec(), 1.f / 30.f);
    EXPECT_EQ(o->frames, 120);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->assetsDir, "/tmp/a");
    EXPECT_EQ(o->song, "Neon Tide");
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->autoplayMode, AutoPlayer::Mode::Sloppy);
    EXPECT_EQ(o->seed, 4294967295u);
    EXPECT_TRUE(o->verbose);
    EXPECT_EQ(o->windowWidth, 1080);
    EXPECT_EQ(o->windowHeight, 1920);
    EXPECT_EQ(o->quality, 0);

    // An empty command line gives the defaults. Frames and quality use -1, which lies outside the
    // ranges their flags accept, so "not given" can be told from any given value; the seed is
    // simply empty.
    auto d = ParseCommandLine({}, &error);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fps, 60);
    EXPECT_EQ(d->frames, -1);
    EXPECT_FALSE(d->seed);
    EXPECT_FALSE(d->autoplay);
    EXPECT_EQ(d->windowWidth, 540);
    EXPECT_EQ(d->windowHeight, 960);
    EXPECT_EQ(d->quality, -1);

    // --autoplay's mode is only ever inline: the next argument is a flag of its own.
    auto a = ParseCommandLine({"--autoplay", "--headless"}, &error);
    // Without an inline mode, autoplay plays perfectly.
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->autoplayMode, AutoPlayer::Mode::Perfect);
    EXPECT_TRUE(a->headless);

    // The video offers ride on a press mode: revive misses, x2 plays perfectly.
    struct OfferCase {
        const char* flag;
        AutoPlayer::Mode mode;
        AutoPlayer::Offers offers;
    };
    // Each case adds --headless because --autoplay is refused without it or a screenshot. The
    // plain miss case shows that the Miss mode alone takes up no offer.
    for (const auto& c : {OfferCase{"--autoplay=revive", AutoPlayer::Mode::Miss, AutoPlayer::Offers::Revive},
                          OfferCase{"--autoplay=x2", AutoPlayer::Mode::Perfect, AutoPlayer::Offers::X2},
                          OfferCase{"--autoplay=miss", AutoPlayer::Mode::Miss, AutoPlayer::Offers::None}}) {
        auto offer = ParseCommandLine({c.flag, "--headless"}, &error);
        ASSERT_TRUE(offer) << error;
        EXPECT_EQ(offer->autoplayMode, c.mode) << c.flag;
        EXPECT_EQ(offer->autoplayOffers, c.offers) << c.flag;
    }

    // The tool programs are chosen by the third argument. These flags belong to SyncCheck; the
    // game itself refuses --trace, as the error table shows.
    auto tools = ParseCommandLine(
        {"--trace", "t.csv", "--song", "Ember", "--audio=pulse", "--seconds", "30", "--stall-at", "12"}, &error,
        CommandLineProgram::SyncCheck);
    ASSERT_TRUE(tools) << error;
    EXPECT_EQ(tools->trace, "t.csv");
    EXPECT_EQ(tools->audio, "pulse");
    EXPECT_EQ(tools->seconds, 30);
    EXPECT_EQ(tools->stallAtSec, 12);
    auto hitch = ParseCommandLine({"--game", "--frames", "90"}, &error, CommandLineProgram::FrameHitch);
    ASSERT_TRUE(hitch) << error;
    EXPECT_TRUE(hitch->gameScene);
    EXPECT_EQ(hitch->frames, 90);
}

TEST(CommandLine, EveryUsageErrorNamesItsFlag) {
    struct Bad {
        Args args;
        const char* error;
        // Rows that leave the program out are parsed as the game's command line.
        CommandLineProgram program = CommandLineProgram::Game;
    };
    // Each row pairs arguments with the full message expected. Several sit just outside a limit:
    // --fps 0 where 1 is the least, --quality 6 where 5 is the most, --seed 4294967296 where
    // 4294967295 is. Others check that a number must be plain digits to the end, so 1e3 and 12x
    // are refused. The row with an escape character expects it spelled out as \x1b, so the message
    // never sends a raw control character to the console.
    const Bad cases[] = {
        {{"--nope"}, "unknown argument \"--nope\""},
        {{"song.mid"}, "unknown argument \"song.mid\""},
        {{"--dump-prefs", "--bogus"}, "unknown argument \"--bogus\""},
        {{"--fps"}, "--fps needs N"},
        {{"--fps", "0"}, "--fps needs a whole number from 1 to 1000, not \"0\""},
        {{"--fps", "1e3"}, "--fps needs a whole number from 1 to 1000, not \"1e3\""},
        {{"--frames", "abc"}, "--frames needs a whole number from 0 to 86400000, not \"abc\""},
        {{"--frames", "-5"}, "--frames needs a whole number from 0 to 86400000, not \"-5\""},
        {{"--frames", "12x"}, "--frames needs a whole number from 0 to 86400000, not \"12x\""},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, not \"-1\""},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295, not \"4294967296\""},
        {{"--seed", ""}, "--seed needs a whole number from 0 to 4294967295, not \"\""},
        {{"--data-dir", ""}, "--data-dir needs a folder, not an empty value"},
        {{"--assets-dir="}, "--assets-dir needs a folder, not an empty value"},
        {{"--screenshot", ""}, "--screenshot needs a file name, not an empty value"},
        {{"--song", ""}, "--song needs a song name, not an empty value"},
        {{"--contact-sheet"}, "--contact-sheet needs FILE"},
        {{"--headless=1"}, "--headless takes no value"},
        {{"--quality", "6"}, "--quality needs a whole number from 0 to 5, not \"6\""},
        {{"--window", "1080"}, "--window needs WIDTHxHEIGHT, each from 90 to 8192 pixels, not \"1080\""},
        {{"--window", "1080x"}, "--window needs WIDTHxHEIGHT, each from 90 to 8192 pixels, not \"1080x\""},
        {{"--window", "0x960"}, "--window needs WIDTHxHEIGHT, each from 90 to 8192 pixels, not \"0x960\""},
        {{"--window", "540x99999"}, "--window needs WIDTHxHEIGHT, each from 90 to 8192 pixels, not \"540x99999\""},
        {{"--autoplay=wild", "--headless"}, "--autoplay takes =miss, =sloppy, =revive or =x2, not =wild"},
        {{"--autoplay"}, "--autoplay runs with --headless (or --screenshot FILE)"},
        {{"--demo", "--headless", "--autoplay"}, "--autoplay plays a song, not --demo"},
        {{"--fps", "\x1b[2J"}, "--fps needs a whole number from 1 to 1000, not \"\\x1b[2J\""},
        // Each program takes only its own flags.
        {{"--trace", "t.csv"}, "unknown argument \"--trace\""},
        {{"--fps", "30"}, "unknown argument \"--fps\"", CommandLineProgram::SyncCheck},
        {{"--trace", ""}, "--trace needs a file name, not an empty value", CommandLineProgram::SyncCheck},
        {{"--audio", "alsa"}, "--audio needs disk, pulse or silent, not \"alsa\"", CommandLineProgram::SyncCheck},
        {{"--audio", "disk", "--headless"},
         "--headless has no output to measure; drop --audio",
         CommandLineProgram::SyncCheck},
        {{"--seconds", "2"}, "--seconds needs a whole number from 5 to 3600, not \"2\"", CommandLineProgram::SyncCheck},
        {{"--game", "300"}, "unknown argument \"300\"", CommandLineProgram::FrameHitch},
    };
    for (const Bad& b : cases) {
        // Names the failing row by its first argument, so a row needs at least one.
        SCOPED_TRACE(b.args.front());
        // A fresh string for every row: a message left from the row before cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(ParseCommandLine(b.args, &error, b.program));
        EXPECT_EQ(error, b.error);
    }
}

// Builds a command line from each flag line of the help and parses it, so a flag that is listed
// but not accepted fails here.
TEST(CommandLine, TheUsageListsEveryFlagItsProgramTakes) {
    for (auto program : {CommandLineProgram::Game, CommandLineProgram::SyncCheck, CommandLineProgram::FrameHitch}) {
        std::istringstream usage(CommandLineUsage(program));
        std::string line;
        int flags = 0;
        while (std::getline(usage, line)) {
            // A flag line starts with two spaces and two dashes; rfind with position 0 looks at
            // the start of the line only. Headings and continued descriptions are passed over.
            if (line.rfind("  --", 0) != 0) continue;
            // Every listed flag parses, with a value where the usage shows one.
            std::istringstream words(line);
            std::string flag, value;
            words >> flag >> value;
            Args args;
            // Decides from the help text what the flag needs. An optional value, written [=, is
            // cut off and --headless added, since --autoplay needs it. A second word in capitals
            // only is a placeholder and gets a sample value; any other second word begins the
            // description, so the flag goes alone.
            if (flag.find("[=") != std::string::npos)
                args = {flag.substr(0, flag.find('[')), "--headless"};
            else if (value == "WxH")
                args = {flag, "1080x1920"};
            else if (!value.empty() && value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos)
                args = {flag, value == "N"       ? "30"
                              : value == "SEC"   ? "12"
                              : value == "MODE"  ? "disk"
                              : value == "LEVEL" ? "3"
                                                 : "x"};
            else
                args = {flag};
            std::string error;
            EXPECT_TRUE(ParseCommandLine(args, &error, program)) << line << ": " << error;
            ++flags;
        }
        // Without this count the test would pass with nothing checked if the layout of the help
        // changed and no line matched.
        EXPECT_GT(flags, 1);
    }
    const std::string game = CommandLineUsage();
    // Searched as exact text, so a flag and its placeholder must stand one space apart in the
    // help.
    for (const char* flag : {"--contact-sheet FILE", "--dump-prefs", "--demo", "--list-songs", "--verbose"})
        EXPECT_NE(game.find(flag), std::string::npos) << flag;
    EXPECT_NE(game.find("right mouse button"), std::string::npos);
}

// ConsoleText writes unwanted bytes as \x and two hex digits and leaves readable text, including
// whole UTF-8 characters, as it is.
TEST(CommandLine, ConsoleTextEscapesControlsAndBoundsLength) {
    struct Case {
        std::string in;
        std::string out;
    };
    // A backslash is escaped too, as \x5c, so text that already contains "\x1b" cannot be mistaken
    // for an escaped control byte. The C1 input is split into two literals because a C++ hex
    // escape takes in all hex digits that follow: written in one piece, \x9b would swallow the 31.
    const Case cases[] = {
        {"Neon Tide", "Neon Tide"},
        {"Caf\xc3\xa9 \xe2\x99\xaa", "Caf\xc3\xa9 \xe2\x99\xaa"},  // whole UTF-8 passes
        {"a\nb\tc\x1b[31m", "a\\x0ab\\x09c\\x1b[31m"},
        {"back\\slash", "back\\x5cslash"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},           // a C1 control introducer
        {"\xff\xc3", "\\xff\\xc3"},  // broken sequences
        {"\xc0\xaf", "\\xc0\\xaf"},  // an overlong form
    };
    for (const Case& c : cases) EXPECT_EQ(ConsoleText(c.in), c.out) << c.in;
    // 120 * 1024 is 122880 bytes. The result must stay under 120 characters and still state the
    // full size, so a huge name cannot flood the console and the reader can tell that it was cut.
    const std::string longName(120 * 1024, 'n');
    const std::string shown = ConsoleText(longName);
    EXPECT_LT(shown.size(), 120u);
    EXPECT_NE(shown.find("(122880 bytes)"), std::string::npos);
}

}  // namespace
