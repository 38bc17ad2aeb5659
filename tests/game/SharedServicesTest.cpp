/*
 * Checks the helpers that battle code shares: GameManager's indexed sounds, projectile rings,
 * effect spawning and gamepad rumble, and the components that remove objects by age or position.
 * Time moves only when a test calls Step, and a time scale of 0 plays the part of a pause. The
 * helpers are mostly static, so the fixture resets class state around each test, and a test that
 * expects sound calls MakeManager first. CodeTemplate stands in for prefabs, and results are read
 * from the headless audio log, the pad's motors, tags and object handles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Script/DestroyAfterDelay.h"
#include "Script/DestroyOutOfBounds.h"
#include "Script/GameManager.h"
#include "SoundIds.h"
#include "Title/Script/UI/Setting.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/ClassState.h"
#include "engine/input/Input.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

using engine::SceneObject;
using engine::Vec3;
using engine::World;

namespace {

// A template made in code: a named, tagged object at a placement, with optional extras.
class CodeTemplate : public engine::Template {
public:
    CodeTemplate(std::string name, std::string tag, Vec3 position = {}, Vec3 euler = {},
                 std::function<void(SceneObject&)> extra = {})
        : name_(std::move(name)),
          tag_(std::move(tag)),
          position_(position),
          euler_(euler),
          extra_(std::move(extra)) {
        // The key is just the name, so two templates built with the same name, such as the two
        // Spark ones below, share a key.
        key_ = name_;
    }
    // The object is made unbuilt and returned that way, so components added by extra_ are in place
    // before creation runs. Running creation is left to whoever called Build.
    SceneObject& Build(World& world, engine::Transform* parent) const override {
        SceneObject& g = world.CreateUnbuilt(name_);
        g.SetTag(tag_);
        // Parenting comes before placement, so the position and angles set next are relative to
        // the parent.
        if (parent) g.transform().SetParent(parent, false);
        g.transform().SetLocalPosition(position_);
        g.transform().SetLocalEulerAngles(euler_);
        // Calling an empty std::function throws, and extra_ is empty unless a test passes one.
        if (extra_) extra_(g);
        return g;
    }

private:
    std::string name_, tag_;
    Vec3 position_, euler_;
    std::function<void(SceneObject&)> extra_;
};

class SharedServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Statics outlive a test's World, so without this a sound's rate-limit stamp or a
        // switched-off setting could carry over from an earlier test.
        engine::ClassState::ResetAll();
        // Clip i carries the name at index i, which lets a test play by sfx index and check by
        // name. With 39 clips the valid indices are 0 to 38, so 39 is the first one out of range.
        for (int i = 0; i < 39; ++i) {
            auto clip = std::make_unique<engine::AudioClip>();
            clip->name = std::string(sfx::kNames[i]);
            clips.push_back(std::move(clip));
        }
    }
    void TearDown() override { engine::ClassState::ResetAll(); }

    // Sounds is filled before RunCreation, so the manager already has its clips when its creation
    // code runs. It gets raw pointers, and the fixture's clips vector keeps ownership.
    GameManager& MakeManager(Vec3 position = {}) {
        SceneObject& g = world.CreateUnbuilt("GameManager");
        g.transform().SetPosition(position);
        auto& gm = g.AddComponent<GameManager>();
        for (auto& c : clips) gm.Sounds.push_back(c.get());
        world.RunCreation(g);
        return gm;
    }
    const std::vector<engine::PlayedSound>& played() {
        // The cast is unchecked, so it holds only while a World made by default uses the headless
        // backend.
        return static_cast<engine::HeadlessAudio&>(world.audio()).played();
    }

    World world;
    std::vector<std::unique_ptr<engine::AudioClip>> clips;
};

// ---- sound --------------------------------------------------------------------------------------

TEST_F(SharedServicesTest, PlaysTheIndexedClipAtTheManagerWithTheVolume) {
    MakeManager({1, 2, 0});
    world.Step(0.1f);
    GameManager::PlaySound(sfx::Crystal, 0.75f);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].clip, "crystal");
    EXPECT_FLOAT_EQ(played()[0].volume, 0.75f);
    EXPECT_EQ(played()[0].position, (Vec3{1, 2, 0}));
}

TEST_F(SharedServicesTest, SameIndexPlaysOncePerTenthOfASecondOfGameTime) {
    MakeManager();
    world.Step(0.1f);
    GameManager::PlaySound(sfx::SoftHit, 0.5f);
    GameManager::PlaySound(sfx::SoftHit, 0.5f);
    GameManager::PlaySound(sfx::Spawn, 0.5f);  // another index is not held back
    EXPECT_EQ(played().size(), 2u);
    // Only 0.05 s has passed since the first play, so this one is refused. The next step brings
    // the gap to 0.1 s, which is enough. The refused call must not restart the wait, or the last
    // play would fail too.
    world.Step(0.05f);
    GameManager::PlaySound(sfx::SoftHit, 0.5f);
    EXPECT_EQ(played().size(), 2u);
    world.Step(0.05f);
    GameManager::PlaySound(sfx::SoftHit, 0.5f);
    ASSERT_EQ(played().size(), 3u);
    EXPECT_EQ(played()[2].clip, "soft_hit");
}

TEST_F(SharedServicesTest, WhilePausedAnIndexPlaysOnceUntilTimeMovesAgain) {
    MakeManager();
    world.Step(0.5f);
    engine::Time::SetTimeScale(0.f);
    GameManager::PlaySound(sfx::PauseOpen, 1.f);
    // Two seconds of unscaled time pass here while game time stands still, so a limit measured on
    // real time would let more plays through.
    for (int i = 0; i < 20; ++i) {
        world.Step(0.1f);
        GameManager::PlaySound(sfx::PauseOpen, 1.f);
    }
    EXPECT_EQ(played().size(), 1u);
    engine::Time::SetTimeScale(1.f);
    world.Step(0.1f);
    GameManager::PlaySound(sfx::PauseOpen, 1.f);
    EXPECT_EQ(played().size(), 2u);
}

TEST_F(SharedServicesTest, OutOfRangeIndicesPlayNothingAndLeaveTheRateLimitAlone) {
    GameManager& gm = MakeManager();
    world.Step(0.1f);
    GameManager::PlaySound(-1, 1.f);
    GameManager::PlaySound(39, 1.f);
    EXPECT_TRUE(played().empty());
    // Had the ignored calls been stamped, these first plays in the same frame would be refused.
    EXPECT_TRUE(GameManager::CanPlaySound(-1));
    // A fortieth clip makes index 39 valid within the same frame, so it plays only if the earlier
    // ignored call left no stamp.
    auto extra = std::make_unique<engine::AudioClip>();
    extra->name = "sound39";
    gm.Sounds.push_back(extra.get());
    GameManager::PlaySound(39, 1.f);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].clip, "sound39");
}

TEST_F(SharedServicesTest, EmptyClipSlotOrNoManagerPlaysNothing) {
    GameManager::PlaySound(sfx::BitePlayer, 1.f);  // no manager in the scene
    EXPECT_TRUE(played().empty());
    GameManager& gm = MakeManager();
    // Slot 3 is the one sfx::BitePlayer plays from. The slot is emptied rather than erased, so the
    // other indices keep their clips.
    gm.Sounds[3] = nullptr;
    GameManager::PlaySound(sfx::BitePlayer, 1.f);
    EXPECT_TRUE(played().empty());
}

// ---- projectile ring ----------------------------------------------------------------------------

TEST_F(SharedServicesTest, RingOfFourSitsOnTheAxesWithUnitDirectionsAndTheTag) {
    // The template's own placement, turn and tag all differ from what is expected, so a ring that
    // kept any of them would fail.
    CodeTemplate hammer("Hammer", "Bullet", {5, 5, 0}, {0, 0, 45});
    std::vector<std::pair<SceneObject*, Vec3>> calls;
    GameManager::SpawnProjectilesInCircle(&hammer, {0, 0, 0}, 4, 2.f, "Custom-Bullet",
                                          [&](SceneObject* g, Vec3 d) { calls.emplace_back(g, d); });
    // Four shots are 90 degrees apart, starting on the positive x axis and going anticlockwise at
    // radius 2.
    const Vec3 expected[4] = {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}};
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        Vec3 p = calls[i].first->transform().position();
        EXPECT_NEAR(p.x, expected[i].x, 1e-5) << i;
        EXPECT_NEAR(p.y, expected[i].y, 1e-5) << i;
        // The direction is the offset divided by the radius, so the first shot at (2, 0) must
        // report (1, 0).
        EXPECT_NEAR(calls[i].second.x, expected[i].x / 2, 1e-6) << i;
        EXPECT_NEAR(calls[i].second.y, expected[i].y / 2, 1e-6) << i;
        EXPECT_EQ(calls[i].second.z, 0.f);
        EXPECT_EQ(calls[i].first->tag(), "Custom-Bullet");
        EXPECT_EQ(calls[i].first->transform().eulerAngles().z, 0.f);  // no rotation
    }
    EXPECT_EQ(world.CountWithTag("Custom-Bullet"), 4u);
}

TEST_F(SharedServicesTest, RingKeepsCentreDepthAndTemplateTagWhenNoneGiven) {
    CodeTemplate pea("SnowPea", "Bullet");
    GameManager::SpawnProjectilesInCircle(&pea, {1, -1, 3}, 3, 1.f, "");
    std::vector<SceneObject*> made = world.FindAllWithTag("Bullet");
    ASSERT_EQ(made.size(), 3u);
    // The match by index relies on FindAllWithTag returning objects in the order they were made.
    // Shots are 360 / 3 = 120 degrees apart, and the long factor turns degrees into radians. For i
    // = 1 the cosine is -0.5, so x is 1 - 0.5 = 0.5.
    for (size_t i = 0; i < 3; ++i) {
        float angle = 120.f * static_cast<float>(i) * 0.017453292f;
        Vec3 p = made[i]->transform().position();
        EXPECT_NEAR(p.x, 1 + std::cos(angle), 1e-5);
        EXPECT_NEAR(p.y, -1 + std::sin(angle), 1e-5);
        EXPECT_EQ(p.z, 3.f);
    }
}

TEST_F(SharedServicesTest, RingWithNoCountOrNoTemplateMakesNothing) {
    CodeTemplate pea("SnowPea", "Bullet");
    int calls = 0;
    auto count = [&](SceneObject*, Vec3) { ++calls; };
    // The object count is compared as well as the calls, since a shot could be spawned without the
    // callback being told.
    size_t before = world.objectCount();
    GameManager::SpawnProjectilesInCircle(&pea, {}, 0, 2.f, "Custom-Bullet", count);
    GameManager::SpawnProjectilesInCircle(&pea, {}, -3, 2.f, "Custom-Bullet", count);
    GameManager::SpawnProjectilesInCircle(nullptr, {}, 4, 2.f, "Custom-Bullet", count);
    EXPECT_EQ(world.objectCount(), before);
    EXPECT_EQ(calls, 0);
}

// ---- effects ------------------------------------------------------------------------------------

TEST_F(SharedServicesTest, EffectsSpawnAtTheirPlacementOnlyWhenEnabled) {
    CodeTemplate boom("Cherry Bomb Effect", "Effect", {3, 4, 0});
    SceneObject* a = GameManager::SpawnEffect(&boom);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform().position(), (Vec3{3, 4, 0}));
    // This overload's position and angles replace the template's own (3, 4, 0).
    SceneObject* b = GameManager::SpawnEffect(&boom, {-1, 2, 0}, {0, 0, 90});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->transform().position(), (Vec3{-1, 2, 0}));
    EXPECT_FLOAT_EQ(b->transform().eulerAngles().z, 90.f);
    EXPECT_EQ(GameManager::SpawnEffect(nullptr), nullptr);

    // With effects off both overloads return null even for a good template, so callers must check
    // the result before using it.
    Setting::EffectsEnabled = false;
    size_t before = world.objectCount();
    EXPECT_EQ(GameManager::SpawnEffect(&boom), nullptr);
    EXPECT_EQ(GameManager::SpawnEffect(&boom, {0, 0, 0}, {}), nullptr);
    EXPECT_EQ(world.objectCount(), before);
}

// ---- rumble -------------------------------------------------------------------------------------

TEST_F(SharedServicesTest, RumbleRunsForItsDelayOfGameTime) {
    MakeManager();
    engine::Gamepad& pad = world.input().AddFakeGamepad();
    world.Step(0.1f);
    GameManager::HandleVibration(0.3f, 0.6f, 0.5f);
    EXPECT_FLOAT_EQ(pad.lowFrequencyMotor(), 0.3f);
    EXPECT_FLOAT_EQ(pad.highFrequencyMotor(), 0.6f);
    engine::Time::SetTimeScale(0.f);
    // A full second of unscaled time passes, twice the 0.5 s delay, so a timer running on real
    // time would already have stopped the motors.
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    EXPECT_FLOAT_EQ(pad.lowFrequencyMotor(), 0.3f);  // paused time holds the rumble
    engine::Time::SetTimeScale(1.f);
    // Game time since the start of the rumble is now 0.25 s, short of 0.5. The next step takes it
    // to 0.55 and the motors stop.
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(pad.highFrequencyMotor(), 0.6f);
    world.Step(0.3f);
    EXPECT_EQ(pad.lowFrequencyMotor(), 0.f);
    EXPECT_EQ(pad.highFrequencyMotor(), 0.f);
}

TEST_F(SharedServicesTest, RumbleWithoutAGamepadDoesNothing) {
    MakeManager();
    GameManager::HandleVibration(1.f, 1.f, 0.1f);
    GameManager::StopVibration();
    world.Step(0.2f);
    EXPECT_EQ(engine::input::currentGamepad(), nullptr);
}

// ---- lifetime helpers ---------------------------------------------------------------------------

TEST_F(SharedServicesTest, EffectObjectsGoAfterFiveSecondsOthersStay) {
    CodeTemplate effect("Spark", "Effect", {}, {},
                        [](SceneObject& g) { g.AddComponent<DestroyAfterDelay>(); });
    CodeTemplate other("Spark", "Untagged", {}, {},
                       [](SceneObject& g) { g.AddComponent<DestroyAfterDelay>(); });
    // Handles turn false once their object is destroyed, where a plain pointer would dangle.
    engine::Handle<SceneObject> e(engine::Instantiate(&effect));
    engine::Handle<SceneObject> o(engine::Instantiate(&other));
    engine::Handle<SceneObject> tagged(engine::Instantiate(&other));
    tagged->SetTag("Effect");  // a spawner may tag it after instantiation, before activation
    // 49 steps come to 4.9 s, just short of the five-second limit, and three more reach 5.2 s. The
    // margin on both sides keeps float rounding out of the result.
    for (int i = 0; i < 49; ++i) world.Step(0.1f);
    EXPECT_TRUE(e);
    EXPECT_TRUE(tagged);
    for (int i = 0; i < 3; ++i) world.Step(0.1f);
    EXPECT_FALSE(e);
    EXPECT_FALSE(tagged);
    for (int i = 0; i < 100; ++i) world.Step(0.1f);
    EXPECT_TRUE(o);
}

// One shot, its tag and position, and whether it must be gone. The pairs 9.2 and 9.3 in x, and 6
// and 6.1 in y, close in on the edge from both sides.
struct BoundsCase {
    const char* tag;
    float x, y;
    bool destroyed;
};

class OutOfBoundsTest : public SharedServicesTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(OutOfBoundsTest, ProjectilesPastTheFieldEdgeGo) {
    const BoundsCase& c = GetParam();
    // The component sits on an object of its own and finds shots by tag, so the shots carry no
    // bounds code.
    world.CreateObject("Bounds").AddComponent<DestroyOutOfBounds>();
    SceneObject& shot = world.CreateObject("Shot");
    shot.SetTag(c.tag);
    shot.transform().SetPosition({c.x, c.y, 0});
    engine::Handle<SceneObject> h(&shot);
    // Two frames pass before the check, so the test does not fix the exact frame in which the shot
    // goes.
    world.Step(0.016f);
    world.Step(0.016f);
    EXPECT_EQ(!h, c.destroyed) << c.tag << " at " << c.x << ", " << c.y;
}

// Passing one axis is enough to be removed. The last three rows lie far outside but carry tags
// that the sweep must leave alone.
INSTANTIATE_TEST_SUITE_P(
    Edges, OutOfBoundsTest,
    ::testing::Values(BoundsCase{"Bullet", 9.3f, 0, true}, BoundsCase{"Bullet", 9.2f, 0, false},
                      BoundsCase{"Bullet", -9.3f, 0, true}, BoundsCase{"Bullet", -9.2f, 0, false},
                      BoundsCase{"Penetrating-Bullet", 9.3f, 0, true},
                      BoundsCase{"Penetrating-Bullet", 0, -6.1f, true},
                      BoundsCase{"Custom-Bullet", 0, 6.1f, true},
                      BoundsCase{"Custom-Bullet", 9.2f, 6.f, false},
                      BoundsCase{"Custom-Bullet", 9.3f, 6.1f, true}, BoundsCase{"Enemy", 20.f, 0, false},
                      BoundsCase{"Satellite", 0, 20.f, false}, BoundsCase{"Untagged", -30.f, 0, false}));

TEST_F(SharedServicesTest, DesignerBoundsReplaceTheField) {
    auto& bounds = world.CreateObject("Bounds").AddComponent<DestroyOutOfBounds>();
    bounds.boundaryX = 5.f;
    bounds.boundaryY = 1.f;
    SceneObject& a = world.CreateObject("A");
    a.SetTag("Bullet");
    // 5.1 is well inside the default field, which keeps a bullet at 9.2, so its removal shows that
    // the new limit is in use.
    a.transform().SetPosition({5.1f, 0, 0});
    SceneObject& b = world.CreateObject("B");
    b.SetTag("Bullet");
    b.transform().SetPosition({4.9f, 0.9f, 0});
    engine::Handle<SceneObject> ha(&a), hb(&b);
    world.Step(0.016f);
    world.Step(0.016f);
    EXPECT_FALSE(ha);
    EXPECT_TRUE(hb);
}

TEST_F(SharedServicesTest, DestroyObjectsByTagTakesOnlyThatTag) {
    std::vector<engine::Handle<SceneObject>> supplies, others;
    for (int i = 0; i < 3; ++i) {
        SceneObject& s = world.CreateObject("Supply");
        s.SetTag("Supply");
        supplies.emplace_back(&s);
        SceneObject& o = world.CreateObject("Enemy");
        o.SetTag("Enemy");
        others.emplace_back(&o);
    }
    // No DestroyOutOfBounds component exists in this world, so the call must work as a plain
    // static helper. The handles are read only after a step has let the removal take effect.
    DestroyOutOfBounds::DestroyObjectsByTag("Supply");
    world.Step(0.016f);
    for (auto& s : supplies) EXPECT_FALSE(s);
    for (auto& o : others) EXPECT_TRUE(o);
}

}  // namespace
