// Included by one source of each test program: every test then runs with the interface layout's
// skipping checked, so a change the layout fails to notice aborts the test that made it.
#pragma once

#include <gtest/gtest.h>

#include "engine/ui/UiSystem.h"

namespace testsupport {

class VerifyLazyLayoutEnvironment : public ::testing::Environment {
public:
    void SetUp() override { engine::UiSystem::SetVerifyLazyLayout(true); }
    void TearDown() override { engine::UiSystem::SetVerifyLazyLayout(false); }
};

inline ::testing::Environment* const kVerifyLazyLayout =
    ::testing::AddGlobalTestEnvironment(new VerifyLazyLayoutEnvironment);

}  // namespace testsupport
