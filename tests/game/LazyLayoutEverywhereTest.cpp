// The game's tests drive the real scenes with the layout's skipping checked (see the header).
#include "VerifyLazyLayout.h"

namespace {

TEST(LazyLayoutEverywhere, IsOnForTheGameTests) {
    EXPECT_TRUE(engine::UiSystem::verifyLazyLayout());
}

}  // namespace
