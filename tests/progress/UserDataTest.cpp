/*
 * Checks the player and tutorial records from three sides: the objects in memory, the events
 * raised and the JSON text in the preferences. UserDataHelper loads a record when it is first
 * asked for and then hands out the same object, while the setters write the whole record back as
 * one text. A test therefore acts on the object and then reads GamePrefs directly, or forgets the
 * memory copy with Unload() or Restart() and loads again. A test that plants its own stored text
 * has to drop the loaded record before the next UserData() call, or the planted text would not be
 * read.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <vector>

#include "ProgressFixture.h"
#include "progress/GamePrefs.h"
#include "progress/Keys.h"

namespace {

using UserDataTest = ProgressFixture;

// Counts events and saves (flushes of the "UserData" text) around an action.
struct Watch {
    // One list takes the four game events and the analytics lines together, so a test can compare
    // their order across kinds, not just how many there were.
    std::vector<std::string> events;
    int saves = 0;
    int logHandle = 0;
    std::string lastText;
    struct Owner {
    } owner;
    // The handlers capture this object's address, so a Watch has to stay where it was built for as
    // long as the events can be raised. Changes made before it is built leave no trace in it,
    // which lets a test prepare a record first and watch only the step it is about.
    Watch() {
        EventHanlder::onLevelChanged() +=
            Delegate<int32_t>(&owner, "l", [this](int32_t v) { events.push_back("level " + std::to_string(v)); });
        EventHanlder::onExpChanged() +=
            Delegate<int32_t>(&owner, "e", [this](int32_t v) { events.push_back("exp " + std::to_string(v)); });
        EventHanlder::onGemChanged() +=
            Delegate<int32_t>(&owner, "g", [this](int32_t v) { events.push_back("gem " + std::to_string(v)); });
        EventHanlder::onStaminaChanged() +=
            Delegate<int32_t>(&owner, "s", [this](int32_t v) { events.push_back("stamina " + std::to_string(v)); });
        logHandle = engine::Log::AddListener([this](engine::Log::Level, const std::string& m) {
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // prefix is 22 characters long and the closing part 9: for "player_level_up" (15
            // characters) the line has 46, and 46 - 22 - 9 leaves the 15 of the name.
            if (m.rfind("==========EVENT NAME: ", 0) == 0)
                events.push_back("analytics " + m.substr(22, m.size() - 22 - 9));
        });
        // The text at this moment is the baseline, so the first Saved() call answers for
        // everything since construction.
        lastText = GamePrefs::UserData();
    }
    ~Watch() { engine::Log::RemoveListener(logHandle); }
    // Whether the stored text changed since the last call.
    bool Saved() {
        // Compares texts rather than counting writes: several saves between two calls read as one
        // change, and a save that writes an identical text reads as none. The baseline moves with
        // each call, so asking twice in a row gives false the second time.
        std::string now = GamePrefs::UserData();
        bool changed = now != lastText;
        lastText = now;
        return changed;
    }
};

TEST_F(UserDataTest, AFirstRunStoresTheDefaultRecordsWithKeysInOrderAndTheShortestFloat) {
    // Asking for the player record alone also stores the default tutorial record, as the checks on
    // both texts below show.
    UserData& data = UserDataHelper::UserData();
    EXPECT_EQ(data.Level(), 0);
    // The whole text is compared, so a renamed, added or reordered field fails here. The offset
    // must be written as -0.15: the float nearest to it, widened to double, would print as
    // -0.15000000596046448.
    EXPECT_EQ(
        GamePrefs::UserData(),
        R"({"_level":0,"_gem":0,"_exp":0,"_stamina":0,"_bgSelected":0,"_offsetTimeMusic":-0.15,"_playList":[],"_ghitarItems":[]})");
    EXPECT_EQ(
        GamePrefs::Tutorial(),
        R"({"_isLeft":false,"_isRight":false,"_isDouble":false,"_isHold":false,"_isPower":false,"_isShow":false})");
    EXPECT_EQ(engine::PlayerPrefs::GetString(Keys::UserData), GamePrefs::UserData());
    EXPECT_FALSE(UserDataHelper::Tutorial().IsDone());

    // No save is asked for: each change stores the record by itself. The states go out as numbers
    // (SongState::Unlock as 1, GhitarItemState::Unlocked as 2), so reordering those enums would
    // change the meaning of stored records. A song with no accuracy yet is written without that
    // field.
    data.AddSong(std::make_shared<SongInfo>(3, "Ember", 120, 2, SongState::Unlock, true));
    data.AddOrUpdateItemInfo(std::make_shared<GhitarItemInfo>(2, GhitarItemState::Unlocked, true));
    data.SetOffsetTimeMusic(0.1f);
    EXPECT_EQ(GamePrefs::UserData(),
              R"({"_level":0,"_gem":0,"_exp":0,"_stamina":0,"_bgSelected":0,"_offsetTimeMusic":0.1,)"
              R"("_playList":[{"Id":3,"name":"Ember","bestScore":120,"star":2,"state":1,"isFavorites":true}],)"
              R"("_ghitarItems":[{"_id":2,"_state":2,"_isUsing":true}]})");
}

TEST_F(UserDataTest, LevelRule) {
    struct Case {
        int level, exp, gain, wantLevel, wantExp;
        std::vector<std::string> events;
    };
    // The rows with a gain all fit "new level = total experience / 20 + 1" in whole numbers: 45
    // gives 3, even from level 1, while 39 gives 2 and 59 gives 3, which is no change. A level-up
    // first reports the raw total, then the analytics line, then the level, then experience back
    // at 0. A jump over two levels is reported once, with the final level.
    const Case cases[] = {
        {0, 0, 5, 1, 0, {"exp 5", "analytics player_level_up", "level 1", "exp 0"}},
        {3, 50, 15, 4, 0, {"exp 65", "analytics player_level_up", "level 4", "exp 0"}},
        {3, 50, 9, 3, 59, {"exp 59"}},
        {1, 0, 45, 3, 0, {"exp 45", "analytics player_level_up", "level 3", "exp 0"}},
        {2, 0, 40, 3, 0, {"exp 40", "analytics player_level_up", "level 3", "exp 0"}},
        {2, 0, 39, 2, 39, {"exp 39"}},
        {4, 10, 0, 4, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " exp " << c.exp << " gain " << c.gain);
        // Both steps are needed for a fresh start: without Unload() the record in memory would
        // stay, and without DeleteAll() the previous row's text would be loaded again.
        UserDataHelper::Unload();
        engine::PlayerPrefs::DeleteAll();
        UserData& data = UserDataHelper::UserData();
        // The level goes first because experience set at level 0 would raise the level at once and
        // fall back to 0, losing the row's starting point. The row with level 4 and 10 experience
        // also shows that a low total does not pull the level down.
        data.SetLevel(c.level);
        data.SetExp(c.exp);
        Watch watch;
        data.SetExp(data.Exp() + c.gain);
        EXPECT_EQ(data.Level(), c.wantLevel);
        EXPECT_EQ(data.Exp(), c.wantExp);
        EXPECT_EQ(watch.events, c.events);
        EXPECT_EQ(watch.Saved(), c.gain != 0);
        // Reads the stored text itself: after a level-up it must hold the new level and the zeroed
        // experience, not the total that was passed in.
        auto stored = nlohmann::ordered_json::parse(GamePrefs::UserData());
        EXPECT_EQ(stored["_level"], c.wantLevel);
        EXPECT_EQ(stored["_exp"], c.wantExp);
        // Drops the handlers that point into this row's watch before it goes out of scope; the
        // next row's SetLevel would otherwise call them.
        EventHanlder::ClearAll();
    }
}

TEST_F(UserDataTest, AWriteOfTheValueAlreadyHeldRaisesNoEventAndSavesNothing) {
    UserData& data = UserDataHelper::UserData();
    data.SetGem(10);
    data.SetStamina(4);
    data.SetBackgroundSelected(2);
    Watch watch;
    // Writes the file now, so that it exists for last_write_time, which throws on a missing path,
    // and so that its stamp already covers the setup above.
    engine::PlayerPrefs::Save();
    const auto stamp = std::filesystem::last_write_time(engine::PlayerPrefs::FilePath());
    data.SetGem(10);
    data.SetStamina(4);
    // Level and experience were not set in this test. Their default of 0 counts as the value
    // already held, just like the ones written above, and so does the default offset of -0.15.
    data.SetLevel(0);
    data.SetExp(0);
    data.SetBackgroundSelected(2);
    data.SetOffsetTimeMusic(-0.15f);
    // NaN compares unequal to everything, itself included, so a check for "same value as before"
    // does not stop it and the setter has to turn it away separately.
    data.SetOffsetTimeMusic(std::nanf(""));  // never stored: it would make the record unreadable
    EXPECT_TRUE(watch.events.empty());
    EXPECT_FALSE(watch.Saved());
    EXPECT_EQ(std::filesystem::last_write_time(engine::PlayerPrefs::FilePath()), stamp);

    // The counterpart: real changes do reach the same watch, so the empty results above are not
    // due to handlers that were not connected.
    data.SetGem(11);
    data.SetStamina(5);
    EXPECT_EQ(watch.events, (std::vector<std::string>{"gem 11", "stamina 5"}));
    EXPECT_TRUE(watch.Saved());
}

TEST_F(UserDataTest, SongsMergeKeepingTheBestAndEntriesStayShared) {
    UserData& data = UserDataHelper::UserData();
    auto song = std::make_shared<SongInfo>(7, "Ember", 300, 3, SongState::Unlock, false);
    Watch watch;
    data.AddSong(song);
    data.AddSong(song);  // the very same entry: nothing
    EXPECT_EQ(data.ListSongs().size(), 1u);
    EXPECT_EQ(watch.events, (std::vector<std::string>{"analytics Ember_play_new_song"}));

    // An entry with a known id is merged into the object already held, so callers with a pointer
    // to it see the result. Score and stars keep the higher value (300 over 100, 3 over 1), while
    // name, state and favourite flag are taken from the new data, even when the state goes back to
    // Lock.
    data.AddOrUpdateSong(std::make_shared<SongInfo>(7, "Ember v2", 100, 1, SongState::Lock, true));
    ASSERT_EQ(data.ListSongs().size(), 1u);
    EXPECT_EQ(data.GetSongInfo(7), song);
    EXPECT_EQ(song->bestScore, 300);
    EXPECT_EQ(song->star, 3);
    EXPECT_EQ(song->state, SongState::Lock);
    EXPECT_TRUE(song->isFavorites);
    EXPECT_EQ(song->name, "Ember v2");

    data.AddOrUpdateSong(std::make_shared<SongInfo>(8, "Tide", 0, 0, SongState::Unlock, false));
    EXPECT_EQ(data.ListSongs().size(), 2u);
    EXPECT_EQ(data.GetSongInfo(9), nullptr);

    // A later change to a shared entry goes out with the next save.
    song->bestScore = 999;
    // Writing to the entry directly saves nothing by itself. Gem goes from 0 to 1, a real change,
    // so the whole record is written and takes the new score along; setting the gem value already
    // held would not have done it.
    data.SetGem(1);
    EXPECT_NE(GamePrefs::UserData().find("\"bestScore\":999"), std::string::npos);

    // AddData merges by the same rule without a record around it: the higher of 50 and 40, the
    // higher of 2 and 3, and the id and name of the newcomer.
    SongInfo merged(1, "a", 50, 2, SongState::Lock, false);
    merged.AddData(2, "b", 40, 3, SongState::Unlock, true);
    EXPECT_EQ(merged.Id, 2);
    EXPECT_EQ(merged.bestScore, 50);
    EXPECT_EQ(merged.star, 3);
    EXPECT_EQ(merged.name, "b");
    EXPECT_TRUE(merged.isFavorites);
    EXPECT_EQ(data.ToString(), "0_0_1_2");
}

TEST_F(UserDataTest, GuitarsSwitchTheOneInUse) {
    UserData& data = UserDataHelper::UserData();
    auto first = std::make_shared<GhitarItemInfo>(1, GhitarItemState::Unlocked, true);
    auto second = std::make_shared<GhitarItemInfo>(2, GhitarItemState::Unlocked, false);
    data.AddOrUpdateItemInfo(first);
    // Adding an item clears the flag of the one in use but keeps the new item's own flag. As the
    // second comes in unused, no guitar is in use afterwards, and GetGhitarUsing() has to return
    // null rather than some default.
    data.AddOrUpdateItemInfo(second);
    EXPECT_FALSE(first->IsUsing());
    EXPECT_FALSE(second->IsUsing());  // appended as it is
    EXPECT_EQ(data.GetGhitarUsing(), nullptr);

    // Updating a known id works differently from appending: the held item is put in use although
    // the passed flag is false, and only its state is taken from the new data. The pointer stays
    // the same, so "first" shows the change.
    data.AddOrUpdateItemInfo(std::make_shared<GhitarItemInfo>(1, GhitarItemState::Unlock, false));
    EXPECT_TRUE(first->IsUsing());
    EXPECT_EQ(first->State(), GhitarItemState::Unlock);
    EXPECT_EQ(data.GetGhitarUsing(), first);
    EXPECT_EQ(data.Ghitars().size(), 2u);
    EXPECT_TRUE(data.IsContainGhitar(2));
    EXPECT_FALSE(data.IsContainGhitar(3));
}

TEST_F(UserDataTest, ARecordWrittenByOneRunIsReadBackByTheNext) {
    {
        // The reference is kept inside this block because Restart() unloads the record; afterwards
        // it has to be fetched again.
        UserData& data = UserDataHelper::UserData();
        data.SetGem(42);
        data.SetExp(3);  // level 1
        data.SetStamina(9);
        data.SetOffsetTimeMusic(0.25f);
        data.AddSong(std::make_shared<SongInfo>(5, "Tide", 77, 1, SongState::Unlock, true));
        data.AddOrUpdateItemInfo(std::make_shared<GhitarItemInfo>(4, GhitarItemState::Unlocked, true));
        // This flag alone makes IsDone() true: the other tutorial steps are still at their
        // defaults when it is read back.
        UserDataHelper::Tutorial().SetIsShow(true);
        GamePrefs::SetMusicEnabled(false);
        engine::PlayerPrefs::Save();
    }
    Restart();
    UserData& back = UserDataHelper::UserData();
    EXPECT_EQ(back.Gem(), 42);
    EXPECT_EQ(back.Level(), 1);
    EXPECT_EQ(back.Exp(), 0);
    EXPECT_EQ(back.Stamina(), 9);
    EXPECT_FLOAT_EQ(back.OffsetTimeMusic(), 0.25f);
    ASSERT_EQ(back.ListSongs().size(), 1u);
    EXPECT_EQ(back.ListSongs()[0]->name, "Tide");
    EXPECT_TRUE(back.ListSongs()[0]->isFavorites);
    ASSERT_NE(back.GetGhitarUsing(), nullptr);
    EXPECT_EQ(back.GetGhitarUsing()->Id(), 4);
    EXPECT_TRUE(UserDataHelper::Tutorial().IsDone());
    EXPECT_FALSE(GamePrefs::MusicEnabled());
    EXPECT_TRUE(GamePrefs::SoundEnabled());
}

TEST_F(UserDataTest, ADamagedStoredTextIsKeptUnderABackupKeyAndLogged) {
    struct Case {
        const char* text;
    };
    // Four kinds of damage: a text cut off in the middle, valid JSON that is not an object, a word
    // where a number belongs, and a list entry that is not an object. Each one must cost the whole
    // record, not just the bad field.
    for (const char* text : {"{\"_level\": 3, \"_gem\":", "[1,2]", R"({"_level":"three"})", R"({"_playList":[5]})"}) {
        SCOPED_TRACE(text);
        // Clears the previous round's backups; otherwise ".damaged.2" would already be taken and
        // this round's text could not land there.
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetString(Keys::UserData, "{\"_level\":1}");
        // With the first backup name occupied, the new backup has to move on to ".damaged.2" and
        // leave the earlier one as it was.
        engine::PlayerPrefs::SetString(Keys::UserData + ".damaged", "an earlier backup");
        engine::PlayerPrefs::SetString(Keys::UserData, text);
        engine::PlayerPrefs::SetString(Keys::Tutorial, "not json");
        std::vector<std::string> warnings;
        int h = engine::Log::AddListener([&](engine::Log::Level l, const std::string& m) {
            if (l == engine::Log::Level::Warning) warnings.push_back(m);
        });
        UserDataHelper::Unload();
        // This one call loads both records, so it yields two warnings, the player record's first.
        UserData& data = UserDataHelper::UserData();
        // The listener writes to a vector local to this round, so it has to go before the round
        // ends.
        engine::Log::RemoveListener(h);
        EXPECT_EQ(data.Level(), 0);
        EXPECT_EQ(engine::PlayerPrefs::GetString(Keys::UserData + ".damaged"), "an earlier backup");
        EXPECT_EQ(engine::PlayerPrefs::GetString(Keys::UserData + ".damaged.2"), text);
        EXPECT_EQ(engine::PlayerPrefs::GetString(Keys::Tutorial + ".damaged"), "not json");
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_NE(warnings[0].find(Keys::UserData + ".damaged.2"), std::string::npos) << warnings[0];
        // The fresh record was saved over the damaged one, and the backup survives a restart.
        EXPECT_EQ(nlohmann::ordered_json::parse(GamePrefs::UserData())["_level"], 0);
        engine::PlayerPrefs::Save();
        Restart();
        EXPECT_EQ(engine::PlayerPrefs::GetString(Keys::UserData + ".damaged.2"), text);
    }
}

TEST_F(UserDataTest, KeysArePinnedHashesAndBoolPrefsReadAboveZero) {
    // Stored keys must never change between builds.
    EXPECT_EQ(Keys::Hash(""), 2166136261u);
    EXPECT_EQ(Keys::Hash("a"), 0xe40c292cu);
    // The record is stored under the hash written as decimal text, so a change in the hash would
    // make existing records unreachable. GiftDaily below is stored under its plain name and does
    // not depend on the hash.
    EXPECT_EQ(Keys::UserData, std::to_string(Keys::Hash("UserData")));
    EXPECT_EQ(Keys::GiftDaily, "GiftDaily");
    EXPECT_TRUE(GamePrefs::FirstOpen());
    EXPECT_TRUE(GamePrefs::SoundEnabled());
    engine::PlayerPrefs::SetInt(Keys::SoundEnabled, 0);
    EXPECT_FALSE(GamePrefs::SoundEnabled());
    engine::PlayerPrefs::SetInt("x", 5);
    EXPECT_TRUE(GamePrefs::GetBool("x"));
    // A stored value wins over the default, even a negative one: -1 is not above zero and reads as
    // false although the default passed is true. Defaults count only while the key is missing, as
    // for SoundEnabled above.
    engine::PlayerPrefs::SetInt("x", -1);
    EXPECT_FALSE(GamePrefs::GetBool("x", true));

    GamePrefs::Init();
    EXPECT_EQ(GamePrefs::Version(), "1.0");
    EXPECT_FALSE(GamePrefs::FirstOpen());
    // Init() also records the current time as the last daily time. It can be compared exactly
    // because the fixture pins the clock to m_now.
    EXPECT_EQ(TimeHelper::OldDaily(), m_now);
    GamePrefs::SetVersion("0.9");
    // Reset() empties the preferences, so the unrelated key "x" goes too, and then sets the
    // initial values again, which is why the version is back at "1.0" and not missing.
    GamePrefs::Reset();
    EXPECT_EQ(GamePrefs::Version(), "1.0");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("x"));
}

}  // namespace

namespace {

TEST_F(UserDataTest, TutorialSettersSaveOnlyOnAChangeAndStepFlagsReadTrue) {
    TutorialData& tut = UserDataHelper::Tutorial();
    // IsLeft() and IsHold() answer true although a fresh record stores false for both, so the
    // getters cannot show whether a setter worked. The checks below look at the stored text
    // instead.
    EXPECT_TRUE(tut.IsLeft());
    EXPECT_TRUE(tut.IsHold());
    EXPECT_FALSE(tut.IsPower());
    const std::string before = GamePrefs::Tutorial();
    tut.SetIsShow(false);
    tut.SetIsPower(false);
    EXPECT_EQ(GamePrefs::Tutorial(), before);
    // This counts as a change even though IsLeft() already reads true: the setter compares with
    // the stored flag, not with what the getter returns.
    tut.SetIsLeft(true);
    EXPECT_NE(GamePrefs::Tutorial().find("\"_isLeft\":true"), std::string::npos);
    tut.SetIsShow(true);
    EXPECT_TRUE(tut.IsDone());
    Restart();
    EXPECT_TRUE(UserDataHelper::Tutorial().IsShow());
    EXPECT_EQ(UserDataHelper::UserData().Level(), 0);  // no record stored yet: a default one
}

// Callers hold the tutorial record by reference; loading the player record later must not
// replace the object under them.
TEST_F(UserDataTest, ATutorialRecordLoadedFirstStaysTheSameObjectWhenThePlayerRecordLoads) {
    TutorialData& tut = UserDataHelper::Tutorial();
    UserDataHelper::UserData();
    EXPECT_EQ(&UserDataHelper::Tutorial(), &tut);
    // Writes through the reference taken before the player record was loaded. Had that load
    // swapped the object, this would change an orphan and the value would be gone after the
    // restart.
    tut.SetIsPower(true);
    Restart();
    EXPECT_TRUE(UserDataHelper::Tutorial().IsPower());
}

// A stored number the field cannot hold as it is would otherwise be cut (5.5 -> 5), wrapped
// (2^32 + 1 -> 1), undefined (1e10 into an int), or read as infinity, which the next save
// writes as null so that the following run loses the whole record.
TEST_F(UserDataTest, NumbersAFieldCannotHoldGetTheRecordBackedUpNotChanged) {
    // Each text breaks a single field. 3000000000 is above the int maximum of 2147483647,
    // -2147483649 is one below the minimum, and 1e39 is beyond the largest float, about 3.4e38. A
    // bad number inside a song or guitar condemns the whole record as well. The negative gem count
    // is what 2147483647 + 22 wraps to: 2147483669 - 4294967296 = -2147483627.
    const char* damaged[] = {
        R"({"_level":5.5})",
        R"({"_gem":1e10})",
        R"({"_exp":4294967297})",
        R"({"_stamina":-2147483649})",
        R"({"_level":true})",
        R"({"_offsetTimeMusic":1e39})",
        R"({"_offsetTimeMusic":false})",
        R"({"_playList":[{"Id":1,"bestScore":2.5}]})",
        R"({"_ghitarItems":[{"_id":3000000000}]})",
        // What a wrapped sum leaves behind: counts the game only ever raises from 0.
        R"({"_gem":-2147483627})",
        R"({"_exp":-1})",
        R"({"_level":-3})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetString(Keys::UserData, text);
        UserDataHelper::Unload();
        EXPECT_EQ(UserDataHelper::UserData().Level(), 0);
        EXPECT_EQ(engine::PlayerPrefs::GetString(Keys::UserData + ".damaged"), text);
    }

    engine::PlayerPrefs::DeleteAll();
    // The other side of the limit: what counts is the value, not how it is written. 5.0, 1e1 and
    // 4.2e8 are whole and fit an int, and the offset may be a whole number. Stamina, unlike level,
    // gem and experience, may be negative. Missing fields are no damage either.
    engine::PlayerPrefs::SetString(
        Keys::UserData, R"({"_level":5.0,"_gem":2147483647,"_exp":0,"_stamina":-2147483648,"_offsetTimeMusic":3,)"
                        R"("_playList":[{"Id":1e1,"bestScore":4.2e8}]})");
    UserDataHelper::Unload();
    UserData& data = UserDataHelper::UserData();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Keys::UserData + ".damaged"));
    EXPECT_EQ(data.Level(), 5);
    EXPECT_EQ(data.Gem(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // spelled as one int literal.
    EXPECT_EQ(data.Stamina(), -2147483647 - 1);
    EXPECT_EQ(data.OffsetTimeMusic(), 3.0f);
    ASSERT_EQ(data.ListSongs().size(), 1u);
    EXPECT_EQ(data.ListSongs()[0]->Id, 10);
    EXPECT_EQ(data.ListSongs()[0]->bestScore, 420000000);
}

// Random damage to a stored record never crashes the load: it reads as a record or it is
// backed up and replaced by a default one.
TEST_F(UserDataTest, RandomlyDamagedRecordsLoadOrAreBackedUp) {
    const std::string good =
        R"({"_level":2,"_gem":5,"_exp":7,"_stamina":1,"_bgSelected":0,"_offsetTimeMusic":-0.15,)"
        R"("_playList":[{"Id":3,"name":"Ember","bestScore":120,"star":2,"state":1,"isFavorites":true}],)"
        R"("_ghitarItems":[{"_id":2,"_state":2,"_isUsing":true}]})";
    // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same 400 texts on
    // every run, so a failing round can be repeated. The first value is 87628868; its remainder by
    // 4 is 0, so round 0 makes 1 + 0 = 1 edit.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    // Mostly characters that mean something in JSON, so the edits tend to hit structure and
    // numbers. The "sizeof alphabet - 1" below leaves out the closing zero byte.
    const char alphabet[] = "{}[]\":,0123456789-.etrufalsn _\\";
    for (int round = 0; round < 400; ++round) {
        std::string text = good;
        for (int edits = 1 + next() % 4; edits > 0; --edits) {
            const size_t at = next() % text.size();
            switch (next() % 3) {
                // erase() stops at the end of the text, so a length reaching past it is fine.
                case 0: text.erase(at, 1 + next() % 8); break;
                case 1: text = text.substr(0, at) + alphabet[next() % (sizeof alphabet - 1)] + text.substr(at); break;
                default: text[at] = alphabet[next() % (sizeof alphabet - 1)]; break;
            }
            // Keeps at least one character, since the next edit takes a remainder by text.size(),
            // which must not be zero.
            if (text.empty()) text.push_back('{');
        }
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetString(Keys::UserData, text);
        UserDataHelper::Unload();
        UserData& data = UserDataHelper::UserData();
        const bool backedUp = engine::PlayerPrefs::HasKey(Keys::UserData + ".damaged");
        // Only the backed-up case has a known outcome: the exact text kept and a default record.
        // Damage that still parses may have changed any value, so nothing is asserted about it.
        if (backedUp) {
            EXPECT_EQ(engine::PlayerPrefs::GetString(Keys::UserData + ".damaged"), text);
            EXPECT_EQ(data.Level(), 0);
        }
        data.SetGem(data.Gem() + 1);  // the record stays usable either way
    }
}

}  // namespace

namespace {

// Only a text is a stored record; anything else under the key was put there by something
// else and is kept for whoever looks, not silently replaced.
TEST_F(UserDataTest, ARecordStoredAsAnotherJsonTypeIsBackedUpAndLogged) {
    for (const char* value : {R"({"_gem":88})", "12", "[1]", "true", "null"}) {
        SCOPED_TRACE(value);
        // Forgets the preferences held in memory, so that the next access reads the file written
        // below.
        Restart();
        // Writes the file by hand because SetString could only store a text. The stream is a
        // temporary and closes at the end of this statement, so the file is complete before
        // anything reads it. The same value goes under both keys, hence the two warnings.
        std::ofstream(engine::PlayerPrefs::FilePath(), std::ios::trunc)
            << "{\"" << Keys::UserData << "\": " << value << ", \"" << Keys::Tutorial << "\": " << value << "}";
        std::vector<std::string> warnings;
        const int h = engine::Log::AddListener([&](engine::Log::Level l, const std::string& m) {
            if (l == engine::Log::Level::Warning) warnings.push_back(m);
        });
        EXPECT_EQ(UserDataHelper::UserData().Level(), 0);
        engine::Log::RemoveListener(h);
        // The backup is the JSON source of the value, for example the four characters true, so it
        // can be stored as a text from now on.
        EXPECT_EQ(engine::PlayerPrefs::GetString(Keys::UserData + ".damaged"), value);
        EXPECT_EQ(engine::PlayerPrefs::GetString(Keys::Tutorial + ".damaged"), value);
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_NE(warnings[0].find("not as text"), std::string::npos) << warnings[0];
        Restart();
        EXPECT_EQ(engine::PlayerPrefs::GetString(Keys::UserData + ".damaged"), value);
        std::filesystem::remove(engine::PlayerPrefs::FilePath());
    }
}

// Holders keep the record and its entries by reference across a second load.
TEST_F(UserDataTest, LoadingAgainKeepsTheInstanceItsHoldersWriteTo) {
    UserData& data = UserDataHelper::UserData();
    TutorialData& tut = UserDataHelper::Tutorial();
    auto song = std::make_shared<SongInfo>(2, "Tide", 10, 1, SongState::Unlock, false);
    data.AddSong(song);
    data.SetGem(7);
    // The record is already loaded, so this must leave it and its entries alone. If it built new
    // entries, "song" would point outside the record and the score written through it would not be
    // saved.
    UserDataHelper::Init();
    UserDataHelper::InitTutorial();
    EXPECT_EQ(&UserDataHelper::UserData(), &data);
    EXPECT_EQ(&UserDataHelper::Tutorial(), &tut);
    EXPECT_EQ(data.GetSongInfo(2), song);
    song->bestScore = 50;
    data.SetStamina(1);  // saves the entry's change with it
    // An explicit reload reads the entries afresh but fills the same record.
    EXPECT_TRUE(UserDataHelper::LoadData());
    EXPECT_EQ(&UserDataHelper::UserData(), &data);
    data.SetGem(8);
    tut.SetIsPower(true);
    Restart();
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 8);
    // The 50 came in through the entry and went out with SetStamina; LoadData() then had to read
    // it back, and SetGem(8) stored it once more.
    EXPECT_EQ(UserDataHelper::UserData().GetSongInfo(2)->bestScore, 50);
    EXPECT_TRUE(UserDataHelper::Tutorial().IsPower());
}

TEST_F(UserDataTest, WritesInsideASaveScopeReachStorageAsOneSave) {
    UserData& data = UserDataHelper::UserData();
    // Set before the watch exists, so neither its event nor its save is counted below.
    data.SetLevel(3);
    Watch watch;
    {
        UserData::SaveScope outer(data);
        data.SetGem(5);
        {
            UserData::SaveScope inner(data);
            // The end of the inner scope must not save, as the check after AddSong shows; only the
            // end of the outermost one does. Events are not merged: the passing total of 65 is
            // still reported before the reset to 0.
            data.SetExp(65);  // level 4, experience 0
        }
        data.AddSong(std::make_shared<SongInfo>(1, "Ember", 9, 2, SongState::Unlock, false));
        EXPECT_FALSE(watch.Saved());
    }
    EXPECT_TRUE(watch.Saved());
    EXPECT_EQ(watch.events, (std::vector<std::string>{"gem 5", "exp 65", "analytics player_level_up", "level 4",
                                                      "exp 0", "analytics Ember_play_new_song"}));
    Restart();
    EXPECT_EQ(UserDataHelper::UserData().Level(), 4);
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 5);
    EXPECT_EQ(UserDataHelper::UserData().ListSongs().size(), 1u);
    { UserData::SaveScope nothing(UserDataHelper::UserData()); }
    Watch quiet;
    EXPECT_FALSE(quiet.Saved());
}

}  // namespace

namespace {

// A record saved before songs kept an accuracy loads with none and saves as it was; a
// kept accuracy only rises and survives a reload.
TEST_F(UserDataTest, BestAccuracyDefaultsForOldRecordsAndKeepsTheBest) {
    const std::string old =
        R"({"_level":2,"_gem":5,"_exp":7,"_stamina":1,"_bgSelected":0,"_offsetTimeMusic":-0.15,)"
        R"("_playList":[{"Id":3,"name":"Ember","bestScore":120,"star":2,"state":1,"isFavorites":true}],)"
        R"("_ghitarItems":[]})";
    engine::PlayerPrefs::SetString(Keys::UserData, old);
    UserDataHelper::Unload();
    UserData& data = UserDataHelper::UserData();
    ASSERT_EQ(data.ListSongs().size(), 1u);
    SongInfoPtr song = data.ListSongs()[0];
    EXPECT_EQ(song->bestAccuracy, 0.f);
    EXPECT_EQ(song->bestScore, 120);
    // Merging an entry with itself changes nothing but writes the record again. The text must
    // equal the old one to the byte, so an accuracy of 0 is left out instead of being written as a
    // new field.
    data.AddOrUpdateSong(song);
    EXPECT_EQ(GamePrefs::UserData(), old);

    // 0.5 does not lower the 0.8 before it, the NaN does not stick, and 2 is held to 1, the
    // highest accuracy there is.
    for (float a : {0.8f, 0.5f, std::nanf(""), 2.f}) song->KeepAccuracy(a);
    EXPECT_EQ(song->bestAccuracy, 1.f);
    // Lowered by hand, since KeepAccuracy() would not go back from 1 to 0.75.
    song->bestAccuracy = 0;
    song->KeepAccuracy(0.75f);
    data.AddOrUpdateSong(song);
    UserDataHelper::Unload();
    EXPECT_FLOAT_EQ(UserDataHelper::UserData().ListSongs()[0]->bestAccuracy, 0.75f);
}

}  // namespace
