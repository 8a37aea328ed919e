/*
 * Checks a pool that names a value by slot index and generation together. Release frees a slot at
 * once, while Retire hides the value from Find but leaves it stored until Recycle lets the slot be
 * handed out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/SlotPool.h"

using engine::SlotPool;

TEST(SlotPool, AnIdFindsOnlyTheValueItWasGivenFor) {
    SlotPool<std::string> pool;
    const auto a = pool.Acquire("a");
    const auto b = pool.Acquire("b");
    ASSERT_NE(pool.Find(a.index, a.generation), nullptr);
    EXPECT_EQ(*pool.Find(b.index, b.generation), "b");
    EXPECT_EQ(pool.LiveCount(), 2u);

    EXPECT_TRUE(pool.Release(a.index, a.generation));
    EXPECT_FALSE(pool.Release(a.index, a.generation)) << "a stale id releases nothing";
    const auto c = pool.Acquire("c");
    EXPECT_EQ(c.index, a.index) << "the freed slot is reused";
    EXPECT_NE(c.generation, a.generation);
    EXPECT_EQ(pool.Find(a.index, a.generation), nullptr) << "the old id must not reach the new tenant";
    EXPECT_EQ(*pool.Find(c.index, c.generation), "c");
    // An index beyond the slots in use gives null, not an out-of-range read.
    EXPECT_EQ(pool.Find(99, 1), nullptr);
    EXPECT_EQ(pool.Find(b.index, 0), nullptr) << "generation 0 names nothing";
    // Still two: c took the place of a, and b was untouched.
    EXPECT_EQ(pool.LiveCount(), 2u);
}

TEST(SlotPool, ARetiredSlotKeepsItsValueUntilRecycled) {
    SlotPool<std::unique_ptr<int>> pool;
    const auto a = pool.Acquire(std::make_unique<int>(7));
    pool.Retire(a.index);
    EXPECT_EQ(pool.Find(a.index, a.generation), nullptr);
    EXPECT_FALSE(pool.IsLive(a.index));
    ASSERT_NE(pool.At(a.index), nullptr) << "retiring must not drop what a pass may still read";
    EXPECT_EQ(pool.FreeCount(), 0u);
    const auto b = pool.Acquire();
    EXPECT_NE(b.index, a.index) << "an unrecycled slot is not handed out again";

    pool.Recycle(a.index);
    // Acquire without a value leaves the old contents, so the 7 stored at the start is still there
    // and the caller must overwrite it.
    const auto c = pool.Acquire();
    EXPECT_EQ(c.index, a.index);
    ASSERT_NE(pool.At(c.index), nullptr) << "Acquire() keeps the storage of a reused slot";
    EXPECT_EQ(*pool.At(c.index), 7);
}
