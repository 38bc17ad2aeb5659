/*
 * Drives the render components and draw-list sources by hand: a test builds objects in a world,
 * sets their public fields, then steps the world or queries it directly and compares the result
 * with a worked value. The world is a fixture member, and gtest builds a fresh fixture for each
 * test, so objects never carry over between tests. Expected screen positions assume a 1920 by 1080
 * screen. Time moves only through Step, so ages and frame changes follow exactly from the step
 * lengths.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

class RenderModelTest : public ::testing::Test {
protected:
    // The world owns the camera. Tests keep the returned reference while they add more objects, so
    // component addresses must stay stable. The default tag keeps a camera from counting as the
    // tagged main one.
    Camera& AddCamera(Vec3 pos, const char* tag = "Untagged") {
        auto& g = world.CreateObject("cam");
        g.SetTag(tag);
        g.transform().SetPosition(pos);
        return g.AddComponent<Camera>();
    }
    World world;
};

TEST_F(RenderModelTest, CameraMapsScreenCornersAndCentre) {
    Camera& cam = AddCamera({2, 1, -10});
    cam.orthographicSize = 5;  // 10 units tall on 1080 pixels: 108 pixels per unit
    struct Case {
        Vec3 screen;
        Vec2 world;
    };
    // Screen y grows upwards, so pixel (0, 0) is the bottom left corner. In the last row 108
    // pixels right is 1 unit, giving x 3, and 216 pixels down is 2 units, giving y -1.
    const Case cases[] = {
        {{960, 540, 0}, {2, 1}},
        {{0, 0, 0}, {2 - 960.f / 108, 1 - 5}},
        {{1920, 1080, 0}, {2 + 960.f / 108, 1 + 5}},
        {{960 + 108, 540 - 216, 0}, {3, -1}},
    };
    for (const Case& c : cases) {
        Vec3 w = cam.ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        // Each case must also survive the way back. The tolerance is now in pixels: 1e-4 units at
        // 108 pixels per unit is about 1e-2 pixels.
        Vec3 back = cam.WorldToScreenPoint({c.world.x, c.world.y, 0});
        EXPECT_NEAR(back.x, c.screen.x, 1e-2);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2);
    }
    // Depth: the screen z is the distance in front of the camera.
    EXPECT_NEAR(cam.ScreenToWorldPoint({960, 540, 10}).z, 0, 1e-5);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 0}).z, 10, 1e-5);
}

TEST_F(RenderModelTest, CameraRotationAndSizeChangeTheMapping) {
    Camera& cam = AddCamera({0, 0, -10});
    cam.orthographicSize = 2.5f;  // twice the zoom
    // 5 units now fill 1080 pixels, so 216 pixels make one unit.
    EXPECT_NEAR(cam.ScreenToWorldPoint({960 + 216, 540, 0}).x, 1, 1e-4);
    cam.transform().SetEulerAngles({0, 0, 90});
    // Turned a quarter left: the screen's right is the world's up.
    Vec3 w = cam.ScreenToWorldPoint({960 + 216, 540, 0});
    EXPECT_NEAR(w.x, 0, 1e-4);
    EXPECT_NEAR(w.y, 1, 1e-4);
    Vec3 s = cam.WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(s.x, 960 + 216, 1e-2);
    EXPECT_NEAR(s.y, 540, 1e-2);
}

TEST_F(RenderModelTest, MainCameraIsTheTaggedOneElseTheFirst) {
    // Camera::main() reads the current world, which is this one while it steps.
    Camera& first = AddCamera({0, 0, -10});
    struct Probe : Component {
        // Reuses the base type's info, so this local component needs none of its own.
        const TypeInfo& Type() const override { return Component::StaticType(); }
        Camera* seen = nullptr;
        void OnTick() override { seen = Camera::main(); }
    };
    auto& probe = world.CreateObject("probe").AddComponent<Probe>();
    world.Step(0.1f);
    EXPECT_EQ(probe.seen, &first);
    Camera& tagged = AddCamera({5, 0, -10}, "MainCamera");
    world.Step(0.1f);
    EXPECT_EQ(probe.seen, &tagged);
    // The tag alone is not enough: a disabled camera is passed over and the lookup falls back to
    // the first one.
    tagged.SetEnabled(false);
    world.Step(0.1f);
    EXPECT_EQ(probe.seen, &first);
}

TEST_F(RenderModelTest, SkyIsTheScenesOwnCopyOfItsMaterial) {
    EXPECT_EQ(RenderSettings::SkyOf(world), nullptr);
    // White is the neutral tint when there is no sky.
    EXPECT_EQ(RenderSettings::SkyTint(world), (Color{1, 1, 1, 1}));
    auto& settings = world.CreateObject("RenderSettings").AddComponent<RenderSettings>();
    EXPECT_EQ(RenderSettings::SkyOf(world), nullptr) << "settings without a sky material";

    const Material asset{"Sky", MaterialKind::Plain, {0.8f, 0.9f, 1, 1}};
    settings.skybox = &asset;
    Material* sky = RenderSettings::SkyOf(world);
    ASSERT_NE(sky, nullptr);
    EXPECT_NE(sky, &asset);
    EXPECT_EQ(sky->color, asset.color);
    // Writing through the returned pointer must show up in SkyTint yet leave the shared asset as
    // it was.
    sky->color = {0, 0, 0, 1};
    EXPECT_EQ(RenderSettings::SkyOf(world), sky) << "the same copy on every use";
    EXPECT_EQ(RenderSettings::SkyTint(world), (Color{0, 0, 0, 1}));
    EXPECT_EQ(asset.color, (Color{0.8f, 0.9f, 1, 1}));

    // Settings loaded afresh start from the asset again.
    world.Destroy(settings.sceneObject());
    world.Step(0.1f);
    auto& again = world.CreateObject("RenderSettings").AddComponent<RenderSettings>();
    again.skybox = &asset;
    // The old copy was painted black. Getting the asset's colour back, with the same asset
    // pointer, shows that a copy lasts no longer than its settings component.
    EXPECT_EQ(RenderSettings::SkyTint(world), asset.color);
}

TEST_F(RenderModelTest, GlobalLightIntensityMultipliesAndPointLightsDoNotCount) {
    // With no global light the factor is 1, so an unlit scene keeps its colours.
    EXPECT_FLOAT_EQ(Light2D::GlobalIntensity(world), 1.f);
    auto& a = world.CreateObject("a").AddComponent<Light2D>();
    a.kind = LightKind::Global;
    a.intensity = 0.5f;
    auto& p = world.CreateObject("p").AddComponent<Light2D>();
    p.kind = LightKind::Point;
    p.intensity = 3;
    // Had the point light counted, the result would be 0.5 * 3 = 1.5.
    EXPECT_FLOAT_EQ(Light2D::GlobalIntensity(world), 0.5f);
    a.SetEnabled(false);
    EXPECT_FLOAT_EQ(Light2D::GlobalIntensity(world), 1.f);
}

TEST_F(RenderModelTest, ParticlesBurstMoveAgeAndDie) {
    auto& g = world.CreateObject("fx");
    g.transform().SetPosition({1, 2, 0});
    auto& ps = g.AddComponent<ParticleSystem>();
    ps.burstCount = 25;
    ps.startLifetime = 1;
    ps.startSpeed = 4;
    ps.spreadAngle = 0;  // straight up
    ps.fadeOut = true;
    world.Step(0.1f);  // plays on its first tick, then moves a tenth of a second
    ASSERT_EQ(ps.particles().size(), 25u);
    for (const Particle& p : ps.particles()) {
        EXPECT_NEAR(p.position.x, 1, 1e-4);
        EXPECT_GT(p.position.y, 2.1f);  // at least half the start speed for 0.1 s
        // Full speed for 0.1 s covers 4 * 0.1 = 0.4 units from height 2, so 2.4 is the ceiling and
        // the last 0.01 is slack.
        EXPECT_LT(p.position.y, 2.41f);
        EXPECT_LT(p.color.a, 1.f);
    }
    // Brings the total to 1.2 s, past the lifetime of 1 s, in a single long step.
    world.Step(1.1f);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.isAlive());
}

TEST_F(RenderModelTest, ParticlesFreezeAtTimeScaleZeroAndRespectTheCap) {
    auto& ps = world.CreateObject("fx").AddComponent<ParticleSystem>();
    // Without this the first tick would play the system, and the counts below would no longer come
    // from Emit alone.
    ps.playOnActivate = false;
    ps.maxParticles = 40;
    ps.Emit(30);
    // The second call has room for only 10 of its 30, since the cap is 40.
    ps.Emit(30);
    EXPECT_EQ(ps.particles().size(), 40u);
    world.clock().timeScale = 0;
    // A copy, not a reference, so the step below cannot change what it is compared with.
    std::vector<Particle> before = ps.particles();
    world.Step(5.f);
    ASSERT_EQ(ps.particles().size(), 40u);
    EXPECT_EQ(ps.particles()[0].position, before[0].position);
    EXPECT_EQ(ps.particles()[0].age, before[0].age);
}

TEST_F(RenderModelTest, ParticleSystemCanDestroyItsObjectWhenDone) {
    auto& g = world.CreateObject("fx");
    auto& ps = g.AddComponent<ParticleSystem>();
    ps.destroyWhenDone = true;
    ps.startLifetime = 0.2f;
    // Taken up front because g and ps must not be touched once the object is destroyed; the id can
    // still be asked about.
    ObjectId id = g.id();
    world.Step(0.1f);
    EXPECT_TRUE(world.IsAlive(id));
    // 0.1 s was inside the 0.2 s lifetime; 0.6 s in total is beyond it.
    world.Step(0.5f);
    EXPECT_FALSE(world.IsAlive(id));
}

TEST_F(RenderModelTest, AnimatorBoolsAndFlipBook) {
    auto& g = world.CreateObject("plant");
    auto& sr = g.AddComponent<SpriteRenderer>();
    auto& anim = g.AddComponent<Animator>();
    // The frames are compared by address only, so empty sprites will do. They must outlive every
    // step that runs the animator.
    Sprite idle0, idle1, shoot;
    anim.frames = {&idle0, &idle1};
    anim.altParameter = "isShooting";
    anim.altFrames = {&shoot};
    // Ten frames a second gives each frame 0.1 s: at 0.01 s the clip shows frame 0, at 0.11 s
    // frame 1.
    anim.frameRate = 10;
    EXPECT_FALSE(anim.GetBool("isShooting"));
    // A parameter nobody has set reads as false rather than failing.
    EXPECT_FALSE(anim.GetBool("never set"));
    world.Step(0.01f);
    EXPECT_EQ(sr.sprite, &idle0);
    world.Step(0.1f);
    EXPECT_EQ(sr.sprite, &idle1);
    anim.SetBool("isShooting", true);
    EXPECT_TRUE(anim.GetBool("isShooting"));
    world.Step(0.05f);
    EXPECT_EQ(sr.sprite, &shoot);
    anim.SetBool("isShooting", false);
    world.Step(0.05f);
    EXPECT_EQ(sr.sprite, &idle0);  // a clip starts again from its first frame
}

TEST_F(RenderModelTest, WorldTextStyleScalesWithThePixelsPerUnit) {
    auto& t = world.CreateObject("dmg").AddComponent<WorldText>();
    t.fontSize = 15;
    t.outlineWidth = 0.25f;
    TextStyle s = t.StyleAt(108);
    // Size 15 is 1.5 world units, which is 162 pixels at 108 pixels per unit.
    EXPECT_FLOAT_EQ(s.fontSize, 1.5f * 108);
    // The outline is a fraction of a quarter of the font size: 162 / 4 = 40.5 pixels, times the
    // width 0.25, gives 10.125.
    EXPECT_FLOAT_EQ(s.outlineWidth, 0.25f * 0.25f * 1.5f * 108);
}

TEST_F(RenderModelTest, DrawListSourcesAreCalledPerWorldInOrderUntilRemoved) {
    World other;
    std::vector<int> calls;
    DrawListSourceId a = AddDrawListSource(world, [&](World&, DrawList& l) {
        calls.push_back(1);
        l.AddQuad({});
    });
    DrawListSourceId b = AddDrawListSource(world, [&](World&, DrawList& l) {
        calls.push_back(2);
        l.PushClip({0, 0, 10, 10});
        l.AddText({});
        l.PopClip();
    });
    // Registered for the other world, so collecting from the first one must not add a 3.
    DrawListSourceId c = AddDrawListSource(other, [&](World&, DrawList&) { calls.push_back(3); });
    DrawList list;
    CollectDrawLists(world, list);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    ASSERT_EQ(list.commands().size(), 4u);
    EXPECT_EQ(list.commands()[0].kind, DrawCommand::Kind::Quad);
    EXPECT_EQ(list.commands()[1].kind, DrawCommand::Kind::Clip);
    EXPECT_EQ(list.commands()[2].kind, DrawCommand::Kind::Text);
    // Popping a clip is a Clip command too. Its index points into clips(), where push tells the
    // two apart.
    EXPECT_FALSE(list.clips()[list.commands()[3].index].push);
    // The callbacks hold references to calls, so they have to be unregistered before it goes out
    // of scope.
    RemoveDrawListSource(a);
    RemoveDrawListSource(b);
    RemoveDrawListSource(c);
    calls.clear();
    CollectDrawLists(world, list);
    CollectDrawLists(other, list);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
