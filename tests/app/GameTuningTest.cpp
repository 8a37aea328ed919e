/*
 * Checks GameTuning::FromJson against the shipped game.json in two ways: the file must parse to
 * the same tuning as a default-constructed GameTuning, and single bad values put into it must be
 * refused with a runtime_error that names the key. Both tests read the file afresh through
 * ShippedText, so editing a shipped value means editing the built-in one too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/scenes/GameTuning.h"

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string ShippedText() {
    std::ifstream in(std::string(STRUMLINE_TEST_ASSETS_DIR) + "/gameplay/game.json");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A missing or refused file plays on the built-in tuning: it must be the shipped game.
TEST(GameTuning, TheBuiltInTuningIsTheShippedFile) {
    const std::string text = ShippedText();
    ASSERT_FALSE(text.empty());
    const GameTuning shipped = GameTuning::FromJson(text);
    const GameTuning builtIn;
    // These three repeat part of the full comparison below, so that a mismatch points at the part
    // that differs.
    EXPECT_EQ(shipped.pool, builtIn.pool);
    EXPECT_EQ(shipped.centerEffect, builtIn.centerEffect);
    EXPECT_EQ(shipped.backgrounds, builtIn.backgrounds);
    EXPECT_TRUE(shipped == builtIn);
}

TEST(GameTuning, ValuesOutsideWhatTheGameCanPlayAreRefusedByName) {
    struct Case {
        const char* pointer;  // JSON pointer into the shipped file
        nlohmann::json value;
        const char* key;  // what the message must name
    };
    const Case cases[] = {
        {"/judgement/windowsSec/perfect", 0, "judgement.windowsSec.perfect"},
        {"/judgement/windowsSec/great", -0.09, "judgement.windowsSec.great"},
        {"/judgement/windowsSec/cool", 0.04, "judgement.windowsSec"},  // narrower than great
        {"/judgement/perfect/up", 0, "judgement.perfect.up"},
        {"/judgement/reachCool", 1e30, "judgement.reachCool"},
        {"/spawn/factorSpawnEnemyBonus", 1e30, "spawn.factorSpawnEnemyBonus"},
        {"/spawn/maxEnemyBonus", 1e30, "spawn.maxEnemyBonus"},
        {"/spawn/maxEnemyBonus", 2.5, "spawn.maxEnemyBonus"},
        {"/spawn/timeSpawnBonus/1", 7, "spawn.timeSpawnBonus"},
        {"/spawn/factorMinSpawnBonusEnemy", 0.95, "spawn"},  // after the window's end
        {"/bonus/scoreValue", -1, "bonus.scoreValue"},
        {"/power/bulletDuration", 0, "power.bulletDuration"},
        {"/pool/Obstacle0", 1e9, "pool.Obstacle0"},
        {"/platformY", 1e30, "platformY"},
        {"/lanePathRight/1/1", 1e30, "lanePathRight[1]"},
        {"/lanePathRight", nlohmann::json::array({{0, 0}, {0, 1}}), "lanePathRight"},  // too short
        {"/streakCounters", "3", "streakCounters"},
    };
    const nlohmann::json shipped = nlohmann::json::parse(ShippedText());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        nlohmann::json bad = shipped;
        // The pointer sets one value in a fresh copy, so each case is refused for its own change
        // alone; /spawn/timeSpawnBonus/1 sets the second element of that array to 7.
        bad[nlohmann::json::json_pointer(c.pointer)] = c.value;
        try {
            // Reaching the next line means the value was accepted. Another exception type, such as
            // a JSON parse error, is not caught below and fails the test.
            GameTuning::FromJson(bad.dump());
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("game.json: ") + c.key), std::string::npos) << e.what();
        }
    }
}

}  // namespace
