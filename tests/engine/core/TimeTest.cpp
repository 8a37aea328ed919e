#include <gtest/gtest.h>

#include "engine/core/Time.h"

namespace {

TEST(PresentLead, AveragesTheRecentFramesAndCapsAStall) {
    EXPECT_EQ(engine::Time::presentLead(), 0.f);
    for (int i = 0; i < 40; ++i) engine::Time::AddPresentLatency(0.004);
    EXPECT_NEAR(engine::Time::presentLead(), 0.004f, 1e-6f);
    // One frame stalled for a second counts as 50 ms, and 32 ordinary ones later it is gone.
    engine::Time::AddPresentLatency(1.0);
    EXPECT_NEAR(engine::Time::presentLead(), (31 * 0.004f + 0.05f) / 32, 1e-6f);
    for (int i = 0; i < 32; ++i) engine::Time::AddPresentLatency(0.010);
    EXPECT_NEAR(engine::Time::presentLead(), 0.010f, 1e-6f);
    engine::Time::AddPresentLatency(-1.0);
    EXPECT_NEAR(engine::Time::presentLead(), 31 * 0.010f / 32, 1e-6f);
}

}  // namespace
