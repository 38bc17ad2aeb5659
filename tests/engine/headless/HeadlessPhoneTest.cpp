/*
 * Runs a headless world as a chosen platform and screen, then checks that the platform, the UI and
 * a camera agree on that screen. One test sets platform and screen size in the options, the other
 * leaves them alone and expects the build's own platform and the default sizes.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiScreen.h"

using namespace engine;

namespace {

TEST(HeadlessPhone, PlaysAsTheAskedPlatformOnTheAskedScreen) {
    HeadlessOptions options;
    options.seconds = 3 * options.step;
    options.platform = PlatformKind::Android;
    options.screenWidth = 2400;
    options.screenHeight = 1080;
    HeadlessRunner runner(AssetDatabase::Default(), options);
    World& world = runner.world();
    ASSERT_TRUE(runner.Begin());
    EXPECT_EQ(world.platform().platform(), PlatformKind::Android);
    EXPECT_EQ(world.platform().screen().width(), 2400);
    EXPECT_EQ(world.platform().screen().height(), 1080);
    EXPECT_EQ(UiScreen::Size(world), (Vec2{2400, 1080}));

    // A camera made by the scene maps the same screen, so a touch lands on the world point under it.
    Camera& cam = world.CreateObject("cam").AddComponent<Camera>();
    runner.Run();
    EXPECT_EQ(cam.pixelWidth, 2400);
    EXPECT_EQ(cam.pixelHeight, 1080);
    // The right edge at mid height maps to 5 world units times the aspect ratio: 5 * 2400 / 1080
    // is about 11.11.
    Vec3 right = cam.ScreenToWorldPoint({2400, 540, 0});
    EXPECT_NEAR(right.x, 5.f * 2400 / 1080, 1e-3f);
}

TEST(HeadlessPhone, WithoutTheOptionsTheRunKeepsItsDefaults) {
    HeadlessOptions options;
    options.seconds = options.step;
    HeadlessRunner runner(AssetDatabase::Default(), options);
    World& world = runner.world();
    Camera& cam = world.CreateObject("cam").AddComponent<Camera>();
    runner.Run();
    EXPECT_EQ(world.platform().platform(), BuildPlatform());
    // Expected sizes come from default-constructed objects, so the test still holds if a default
    // changes.
    EXPECT_EQ(world.platform().screen().width(), ScreenModel().width());
    EXPECT_EQ(cam.pixelWidth, Camera().pixelWidth);
}

}  // namespace
