/*
 * Feeds small scripts as text to InputScript::Parse and checks the command list or the error that
 * comes back. Valid scripts cover commands timed by "at" lines and the menu form, which opens with
 * "start menu" and restarts the clock at a "wait". Bad scripts must give no result and fill the
 * error string with the line number and the reason. Load is checked only for a path that does not
 * exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/InputScript.h"

namespace {

using Kind = InputScript::Kind;

TEST(InputScriptReader, ReadsEveryCommandWithItsTimeAndLine) {
    const char* text =
        "# a demo\n"
        "\n"
        "at 0 tap 540 1700   # the middle, near the top\n"
        "at 2.5 press left\n"
        "at 3 release left\n"
        "at 3 press right\n"
        "at 3.25 key escape\n"
        "at 3.5 text help   quality\n"
        "at 4 shot out/menu.png\n"
        "at 9 quit\n";
    std::string error;
    auto script = InputScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 8u);
    const auto& c = script->commands;
    EXPECT_EQ(c[0].kind, Kind::Tap);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_FLOAT_EQ(c[0].position.x, 540);
    EXPECT_FLOAT_EQ(c[0].position.y, 1700);
    EXPECT_EQ(c[1].kind, Kind::Press);
    // Press and release keep the side as one flag: false is left, true is right.
    EXPECT_FALSE(c[1].right);
    EXPECT_DOUBLE_EQ(c[1].atSec, 2.5);
    EXPECT_EQ(c[2].kind, Kind::Release);
    EXPECT_TRUE(c[3].right);
    EXPECT_EQ(c[4].key, engine::KeyCode::Escape) << "key names are read whatever their case";
    EXPECT_EQ(c[5].kind, Kind::Text);
    EXPECT_EQ(c[5].text, "help quality") << "words typed with one space between";
    EXPECT_EQ(c[6].file, "out/menu.png");
    EXPECT_EQ(c[7].kind, Kind::Quit);
    EXPECT_TRUE(script->HasShots());
}

TEST(InputScriptReader, ABadLineIsAnErrorNamingItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (Case c : {
             Case{"tap 1 2\n", "line 1: expected \"at SECONDS COMMAND ...\" or \"wait ...\""},
             {"at 1 tap 1 2\nat x tap 1 2\n", "line 2: \"x\" is not a time in seconds"},
             {"at -1 quit\n", "line 1: \"-1\" is not a time in seconds"},
             {"at 1 quit\n\n# fine\nat 0.5 quit\n", "line 4: time 0.5 comes before the line above it"},
             {"at 1 tap 540\n", "line 1: \"tap\" takes X Y"},
             {"at 1 tap 1081 10\n", "line 1: tap 1081 10 is not a point of the 1080 x 1920 layout"},
             {"at 1 tap 10 -3\n", "line 1: tap 10 -3 is not a point"},
             {"at 1 press middle\n", "line 1: \"press\" takes left or right, not \"middle\""},
             {"at 1 release\n", "line 1: \"release\" takes left or right"},
             {"at 1 key Hyper\n", "line 1: no key named \"Hyper\""},
             {"at 1 shot\n", "line 1: \"shot\" takes a file name"},
             {"at 1 text  \n", "line 1: \"text\" takes the words to type"},
             {"at 1 quit now\n", "line 1: \"quit\" takes nothing"},
             {"at 1 jump\n",
              "line 1: unknown command \"jump\" (tap, drag, press, release, key, text, shot, stats, quit)"},
             {"at 1 quit\nstart menu\n", "line 2: \"start menu\" comes once, before every other line"},
             {"start menu\nstart menu\n", "line 2: \"start menu\" comes once"},
             {"start level\n", "line 1: \"start\" takes menu"},
             {"wait scene\n", "line 1: \"wait\" takes scene NAME or shown NAME"},
             {"wait until Game\n", "line 1: \"wait\" takes scene NAME or shown NAME"},
             {"at 1 tap song Ember\n", "line 1: \"tap song\" takes a song name and play, preview or favourite"},
             {"at 1 tap song play\n", "line 1: \"tap song\" takes a song name"},
             {"at 1 tap button\n", "line 1: \"tap button\" takes an object name"},
             {"at 1 drag 0 0 10 10\n", "line 1: \"drag\" takes X1 Y1 X2 Y2 SECONDS"},
             {"at 1 drag 0 0 10 1921 1\n", "line 1: drag 10 1921 is not a point"},
             {"at 1 drag 0 0 10 10 0\n", "line 1: drag takes 0 to 60 seconds, not \"0\""},
             {"wait scene Game\nat 2 quit\nat 1 quit\n", "line 3: time 1 comes before the line above it"},
             {"at 1\n", "line 1: expected"},
         }) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, &error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// Eight lines give seven commands, because "start menu" only sets startAtMenu. The clock restarts
// at a wait, so 0.5 after "wait shown" is accepted although the drag before it was at 2.
TEST(InputScriptReader, AMenuScriptStartsAtTheMenuTapsByNameDragsAndWaits) {
    const char* text =
        "start menu\n"
        "wait scene MainMenu\n"
        "at 1 tap song Neon Tide play\n"
        "at 1.5 tap song Ember preview\n"
        "at 2 drag 540 600 540 1500 0.5\n"
        "wait shown ButtonHome\n"
        "at 0.5 tap button ButtonHome   # times count from the wait again\n"
        "at 0.5 stats\n";
    std::string error;
    auto script = InputScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(script->startAtMenu);
    ASSERT_EQ(script->commands.size(), 7u);
    const auto& c = script->commands;
    EXPECT_EQ(c[0].kind, Kind::WaitScene);
    EXPECT_EQ(c[0].name, "MainMenu");
    // The last word is the part and the words between "song" and it are the name, so "Neon Tide
    // play" splits into "Neon Tide" and "play".
    EXPECT_EQ(c[1].kind, Kind::TapSong);
    EXPECT_EQ(c[1].name, "Neon Tide") << "a song name keeps its spaces";
    EXPECT_EQ(c[1].part, "play");
    EXPECT_EQ(c[2].part, "preview");
    EXPECT_EQ(c[3].kind, Kind::Drag);
    EXPECT_FLOAT_EQ(c[3].to.y, 1500);
    EXPECT_DOUBLE_EQ(c[3].durationSec, 0.5);
    EXPECT_EQ(c[4].kind, Kind::WaitShown);
    EXPECT_EQ(c[5].kind, Kind::TapButton);
    EXPECT_EQ(c[5].name, "ButtonHome");
    EXPECT_DOUBLE_EQ(c[5].atSec, 0.5);
    EXPECT_EQ(c[6].kind, Kind::Stats);
    EXPECT_FALSE(InputScript::Parse("at 1 quit\n", &error)->startAtMenu) << "a level script opens on the level";
}

TEST(InputScriptReader, AMissingFileSaysWhichFile) {
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/strumline.script", &error));
    EXPECT_NE(error.find("/nonexistent/strumline.script"), std::string::npos);
}

}  // namespace
