#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

TEST(CommandLine, ParsesFlagsAndRejectsTheUnknown) {
    std::string error;
    auto o = ParseCommandLine({"--headless", "--fps", "30", "--frames=120", "--screenshot", "a.png", "--data-dir",
                               "/tmp/d", "--assets-dir", "/tmp/a"},
                              &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->fps, 30);
    EXPECT_EQ(o->frames, 120);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->assetsDir, "/tmp/a");
    auto d = ParseCommandLine({}, &error);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fps, 60);
    EXPECT_EQ(d->frames, -1);

    struct Bad {
        std::vector<std::string> args;
        const char* error;
    };
    for (const Bad& b :
         {Bad{{"--nope"}, "unknown argument \"--nope\""}, Bad{{"--fps"}, "--fps needs N"},
          Bad{{"--fps", "0"}, "--fps needs a number from 1 to 1000, not \"0\""},
          Bad{{"--frames", "12x"}, "--frames needs a whole number, not \"12x\""},
          Bad{{"--headless=1"}, "--headless takes no value"}, Bad{{"song.mid"}, "unknown argument \"song.mid\""}}) {
        SCOPED_TRACE(b.args.front());
        EXPECT_FALSE(ParseCommandLine(b.args, &error));
        EXPECT_EQ(error, b.error);
    }
    EXPECT_NE(CommandLineUsage().find("--screenshot FILE"), std::string::npos);
}
