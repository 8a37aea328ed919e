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
        "at 4 shot out/menu.png\n"
        "at 9 quit\n";
    std::string error;
    auto script = InputScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 7u);
    const auto& c = script->commands;
    EXPECT_EQ(c[0].kind, Kind::Tap);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_FLOAT_EQ(c[0].position.x, 540);
    EXPECT_FLOAT_EQ(c[0].position.y, 1700);
    EXPECT_EQ(c[1].kind, Kind::Press);
    EXPECT_FALSE(c[1].right);
    EXPECT_DOUBLE_EQ(c[1].atSec, 2.5);
    EXPECT_EQ(c[2].kind, Kind::Release);
    EXPECT_TRUE(c[3].right);
    EXPECT_EQ(c[4].key, engine::KeyCode::Escape) << "key names are read whatever their case";
    EXPECT_EQ(c[5].file, "out/menu.png");
    EXPECT_EQ(c[6].kind, Kind::Quit);
    EXPECT_TRUE(script->HasShots());
}

TEST(InputScriptReader, ABadLineIsAnErrorNamingItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (Case c : {
             Case{"tap 1 2\n", "line 1: expected \"at SECONDS COMMAND ...\""},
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
             {"at 1 quit now\n", "line 1: \"quit\" takes nothing"},
             {"at 1 jump\n", "line 1: unknown command \"jump\" (tap, press, release, key, shot, quit)"},
             {"at 1\n", "line 1: expected"},
         }) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, &error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(InputScriptReader, AMissingFileSaysWhichFile) {
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/strumline.script", &error));
    EXPECT_NE(error.find("/nonexistent/strumline.script"), std::string::npos);
}

}  // namespace
