/*
 * Checks that a reset function registered twice runs once per ResetAll, with file-level variables
 * as the evidence.
 */
#include "engine/core/ClassState.h"

#include <gtest/gtest.h>

namespace {
int g_first = 0;
int g_second = 0;
int g_firstRuns = 0;
void ResetFirst() {
    g_first = 0;
    ++g_firstRuns;
}
void ResetSecond() {
    g_second = 0;
}
}  // namespace

TEST(ClassStateTest, ResetAllRunsEveryRegisteredResetOnce) {
    // The static makes a repeated run of this test in one process skip registration.
    static const bool registered =
        engine::ClassState::Register(&ResetFirst) && engine::ClassState::Register(&ResetSecond) &&
        engine::ClassState::Register(&ResetFirst);  // a second registration adds nothing
    ASSERT_TRUE(registered);
    g_first = 3;
    g_second = 4;
    g_firstRuns = 0;
    engine::ClassState::ResetAll();
    EXPECT_EQ(g_firstRuns, 1);
    EXPECT_EQ(g_first, 0);
    EXPECT_EQ(g_second, 0);
}
