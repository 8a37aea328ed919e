/*
 * Checks a dictionary that is stored as two parallel arrays, m_keys and m_values.
 * OnBeforeSerialize fills the arrays from the entries, and OnAfterDeserialize rebuilds the entries
 * from them and then drops them. The JSON conversions are tested by round trips in both
 * directions.
 */
#include <gtest/gtest.h>

#include <string>

#include "progress/KnDictionary.h"

namespace {

using Dict = KnDictionary<int, std::string>;

TEST(KnDictionary, AfterLoadingARepeatedKeyKeepsItsLastValueAndTheArraysGo) {
    Dict d;
    d[9] = "old";
    d.m_keys = {1, 2, 1};
    d.m_values = {"a", "b", "c"};
    d.OnAfterDeserialize();
    // Loading replaces the contents: the old key 9 is gone and the repeated key 1 counts once,
    // with its later value "c".
    EXPECT_EQ(d.size(), 2u);
    EXPECT_EQ(d.at(1), "c");
    EXPECT_EQ(d.at(2), "b");
    EXPECT_FALSE(d.m_keys);
    EXPECT_FALSE(d.m_values);
}

TEST(KnDictionary, ArraysOfDifferentLengthsOrAMissingArrayLeaveEverythingAsItIs) {
    Dict d;
    d[3] = "kept";
    d.m_keys = {1, 2};
    d.m_values = {"a"};
    d.OnAfterDeserialize();
    EXPECT_EQ(d.size(), 1u);
    EXPECT_EQ(d.at(3), "kept");
    // Arrays that do not match are kept as well, not just the old entries.
    EXPECT_EQ(d.m_keys->size(), 2u);
    EXPECT_EQ(d.m_values->size(), 1u);

    d.m_values.reset();
    d.OnAfterDeserialize();
    EXPECT_EQ(d.at(3), "kept");
    EXPECT_TRUE(d.m_keys);
}

TEST(KnDictionary, StoredFormRoundTripsAndAnEmptyDictionaryStoresTwoEmptyArrays) {
    nlohmann::ordered_json empty = Dict{};
    EXPECT_EQ(empty.dump(), R"({"m_keys":[],"m_values":[]})");
    Dict back = empty.get<Dict>();
    EXPECT_TRUE(back.empty());

    Dict d;
    d[1] = "one";
    d[2] = "two";
    d.OnBeforeSerialize();
    ASSERT_EQ(d.m_keys->size(), 2u);
    // Each key is looked up with the value at the same index, so the check does not depend on the
    // order in which entries are written.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(d.at((*d.m_keys)[i]), (*d.m_values)[i]);

    Dict loaded = nlohmann::ordered_json::parse(R"({"m_keys":[5,6,5],"m_values":["a","b","c"]})").get<Dict>();
    EXPECT_EQ(loaded.at(5), "c");
    EXPECT_EQ(loaded.at(6), "b");
    Dict round = nlohmann::ordered_json(loaded).get<Dict>();
    EXPECT_EQ(round, loaded);
}

TEST(KnDictionary, CopyConstructionAndCopyFromReplaceTheContents) {
    std::unordered_map<int, std::string> src{{1, "a"}, {2, "b"}};
    Dict d(src);
    EXPECT_EQ(d.size(), 2u);
    Dict e;
    e[7] = "gone";
    e.CopyFrom(d);
    EXPECT_EQ(e.size(), 2u);
    // CopyFrom replaces and does not merge, so a key found only in the target disappears.
    EXPECT_EQ(e.count(7), 0u);
}

}  // namespace
