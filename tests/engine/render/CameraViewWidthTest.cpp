#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

struct ViewCase {
    int pixelWidth, pixelHeight;
    float minViewWidth;
    float expectedWidth, expectedHeight;  // world units the view shows
};

class CameraViewWidth : public ::testing::TestWithParam<ViewCase> {};

// A field 17.78 units wide at half height 5: wide screens show it at that height with room on
// the sides; narrower ones show its whole width and more above and below.
TEST_P(CameraViewWidth, GrowsTheViewOnlyWhereTheScreenIsTooNarrow) {
    const ViewCase& c = GetParam();
    World world;
    SceneObject& g = world.CreateObject("cam");
    g.transform().SetPosition({1, 2, -10});
    Camera& cam = g.AddComponent<Camera>();
    cam.orthographicSize = 5;
    cam.minViewWidth = c.minViewWidth;
    cam.pixelWidth = c.pixelWidth;
    cam.pixelHeight = c.pixelHeight;

    Rect view = cam.WorldViewRect();
    EXPECT_NEAR(view.width, c.expectedWidth, 1e-3f);
    EXPECT_NEAR(view.height, c.expectedHeight, 1e-3f);
    EXPECT_NEAR(view.center().x, 1.f, 1e-4f);
    EXPECT_NEAR(view.center().y, 2.f, 1e-4f);
    // Both directions of the mapping agree on the grown view.
    Vec3 corner = cam.WorldToScreenPoint({view.xMax(), view.yMax(), 0});
    EXPECT_NEAR(corner.x, static_cast<float>(c.pixelWidth), 0.05f);
    EXPECT_NEAR(corner.y, static_cast<float>(c.pixelHeight), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CameraViewWidth,
    ::testing::Values(ViewCase{1920, 1080, 0, 17.7778f, 10}, ViewCase{2048, 1536, 0, 13.3333f, 10},
                      ViewCase{1920, 1080, 17.78f, 17.78f, 10.0013f},  // 16:9 is a hair short of 17.78
                      ViewCase{2400, 1080, 17.78f, 22.2222f, 10},      // 20:9: wide enough already
                      ViewCase{2048, 1536, 17.78f, 17.78f, 13.335f},   // 4:3: the width holds
                      ViewCase{2160, 1440, 17.78f, 17.78f, 11.8533f},  // 3:2
                      ViewCase{1000, 1000, 17.78f, 17.78f, 17.78f}));

}  // namespace
