// The projectile base: the population cap, flight, the night glow, the facing rule, the lifetime
// rule, and the projectile templates of the catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameRegistry.h"
#include "Script/Bullet/Bullet.h"
#include "Script/Bullet/CactusBullet.h"
#include "Script/Bullet/ChomperBullet.h"
#include "Script/Bullet/DiamondBullet.h"
#include "Script/Bullet/SnowPea.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Player/Move.h"
#include "Script/Player/Player.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/Spawn.h"
#include "Script/UI/DamageTextManager.h"
#include "Title/Script/UI/Setting.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/render/Light2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

// The default step for Step() and for the frame CycleAt runs. Tests that measure time pass larger
// steps, so that a few frames cover whole seconds.
constexpr float kFrame = 1.f / 60.f;

// A kind with a timed end, as the explosive and special shots have: its activation applies the
// lifetime rule with ten seconds.
class LifetimeTestShot : public Bullet {
    ENGINE_COMPONENT(LifetimeTestShot, Bullet)
public:
    // The base activation runs first, so the shot has its normal set-up before the timer is asked
    // for. Whether a timer is really started is decided inside ScheduleLifetime at this moment,
    // which is why the tests set the freeze flag and AutoDestroy before the first step.
    void OnActivate() override {
        Bullet::OnActivate();
        ScheduleLifetime(10.f);
    }
};

// Reads a shot during the frame ticks, after the frame's activations.
class CapProbe : public engine::Component {
    ENGINE_COMPONENT(CapProbe, engine::Component)
public:
    // A plain pointer, valid in the probe's first frame only when the shot is over the cap,
    // because the shot is gone at the end of that frame. The probe therefore copies the values out
    // instead of letting the test read the shot later.
    CactusBullet* shot = nullptr;
    int32_t damage = 0;
    Vec3 direction;
    void OnTick() override {
        damage = shot->Damage;
        direction = shot->direction;
    }
};

class BulletTest : public ::testing::Test {
protected:
    // The tests write to static fields such as Bullet::maxCount, Move::isOverturn and
    // GameManager::isMove_Bullet. Resetting the class state before and after a test keeps one
    // test's settings out of the next.
    void SetUp() override {
        engine::ClassState::ResetAll();
        // A fixed seed makes the random draws the same on every run.
        engine::Random::InitState(20240612);
    }
    void TearDown() override { engine::ClassState::ResetAll(); }

    // A projectile as a spawner leaves it: created, fields set, not yet activated.
    template <class K>
    K& Shot(Vec3 at = {}, const std::function<void(K&)>& setup = {}, Vec3 scale = {1, 1, 1}) {
        // Nothing activates until the next world step. Position, scale and the setup callback are
        // therefore all in place when OnActivate reads them, just as with a real spawner.
        SceneObject& g = world.CreateObject("Shot");
        g.SetTag("Bullet");
        g.transform().SetPosition(at);
        g.transform().SetLocalScale(scale);
        K& k = g.AddComponent<K>();
        // The id is stored while the reference is certainly valid. Alive() later uses the address
        // only as a key and never follows it.
        ids[&k] = k.objectId();
        if (setup) setup(k);
        return k;
    }
    // The glow child the base looks for.
    engine::Light2D& AddLight(Bullet& shot, float intensity, const std::string& name = "Spot Light 2D") {
        // The light sits on a child object, and the default name is the one the projectile
        // searches for. Passing another name gives a light that the projectile does not find.
        SceneObject& g = world.CreateObject(name);
        g.transform().SetParent(&shot.transform(), false);
        auto& light = g.AddComponent<engine::Light2D>();
        light.kind = engine::LightKind::Point;
        light.intensity = intensity;
        return light;
    }
    // A running day-night cycle held at a whole hour.
    DayNightCycle& CycleAt(float hour, bool withGlobalLight = true) {
        SceneObject& g = world.CreateObject("Day Night Cycle");
        auto& cycle = g.AddComponent<DayNightCycle>();
        // Without this light the cycle exists but has no global light to refer to, a case in which
        // the projectile leaves its own glow as it is.
        if (withGlobalLight) {
            SceneObject& l = world.CreateObject("Global Light 2D");
            auto& light = l.AddComponent<engine::Light2D>();
            light.kind = engine::LightKind::Global;
            cycle.GlobalLight = &light;
        }
        world.Step(kFrame);  // its activation publishes it
        cycle.CycleSpeed = 0.f;
        // The hour is turned into a share of the day's length: hour 12 gives half of DayLength.
        // The time and the current hour are both written so that they agree, and with the speed at
        // zero they stay there during later steps.
        cycle.timeOfDay = hour * cycle.DayLength / 24.f;
        cycle.CurrentHour = hour;
        return cycle;
    }
    // Asks by the id the shot had, never through the reference, which dangles once it is gone.
    bool Alive(const engine::Component& c) const { return world.IsAlive(ids.at(&c)); }
    void Step(float dt = kFrame, int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }

    World world;
    std::map<const engine::Component*, engine::ObjectId> ids;
};

// ---- population cap -----------------------------------------------------------------------

TEST_F(BulletTest, WithTheSceneFullTheNextProjectileGoesAtTheEndOfItsFirstFrame) {
    // The loop below fills the scene to exactly this number, so a different default would make the
    // rest of the test meaningless.
    ASSERT_EQ(Bullet::maxCount, 10240);
    std::vector<engine::ObjectId> first;
    // Only ids are kept, since a reference to a shot that had been removed could not be checked.
    for (int i = 0; i < 10240; ++i) first.push_back(Shot<Bullet>().objectId());
    Step();
    EXPECT_EQ(world.CountOfType<Bullet>(), 10240u);
    for (engine::ObjectId id : first) ASSERT_TRUE(world.IsAlive(id));

    Bullet& extra = Shot<Bullet>();
    // The id is read before the step because the 10241st shot no longer exists after it. The shots
    // that were there first stay, and the count falls back to 10240.
    engine::ObjectId extraId = extra.objectId();
    Step();
    EXPECT_FALSE(world.IsAlive(extraId));
    EXPECT_EQ(world.CountOfType<Bullet>(), 10240u);
}

TEST_F(BulletTest, EveryKindCountsAgainstTheCapButTheDiamondIsNeverRemovedByIt) {
    // With a cap of three, the three kinds made next bring the count exactly to the limit. That is
    // still allowed: a shot has to be above the cap to be removed.
    Bullet::maxCount = 3;
    CactusBullet& cactus = Shot<CactusBullet>();
    SnowPea& pea = Shot<SnowPea>();
    DiamondBullet& diamond = Shot<DiamondBullet>();
    Step();
    EXPECT_TRUE(Alive(cactus));
    EXPECT_TRUE(Alive(pea));
    EXPECT_TRUE(Alive(diamond));

    // Four and five projectiles: the chomper is over the cap, the second diamond never checks.
    ChomperBullet& chomper = Shot<ChomperBullet>();
    DiamondBullet& second = Shot<DiamondBullet>();
    // Taken now because the chomper does not outlive the coming step, while the diamond made after
    // it does.
    engine::ObjectId chomperId = chomper.objectId();
    Step();
    EXPECT_FALSE(world.IsAlive(chomperId));
    EXPECT_TRUE(Alive(second));
    EXPECT_TRUE(Alive(cactus));
}

TEST_F(BulletTest, ACappedProjectileStillFinishesItsActivation) {
    // With a cap of zero even a single shot is one too many, so the removal is certain without
    // filling the scene.
    Bullet::maxCount = 0;
    // The level and the facing are set away from their starting values, so the damage and
    // direction read below can only come from an activation that ran to its end.
    Player::CurLevel = 3;
    Move::isOverturn = true;
    CactusBullet& cactus = Shot<CactusBullet>();
    engine::ObjectId id = cactus.objectId();
    // Read in the same frame, after the activation and before the end of frame.
    CapProbe& probe = world.CreateObject("Probe").AddComponent<CapProbe>();
    probe.shot = &cactus;
    Step();
    EXPECT_FALSE(world.IsAlive(id));
    // 48 is the cactus damage at level 3. Seeing it here shows that being over the cap marks the
    // shot for removal but does not cut its activation short.
    EXPECT_EQ(probe.damage, 48);
    EXPECT_EQ(probe.direction, (Vec3{-1.5f, 0, 0}));
}

// ---- flight -------------------------------------------------------------------------------

struct FlightCase {
    const char* what;
    bool isStopped;
    bool isMoveBullet;
    float timeScale;
    bool moves;
};

class BulletFlightTest : public BulletTest, public ::testing::WithParamInterface<FlightCase> {};

// Five steps of 0.1 s make half a second. At normal speed x goes from 1 to 1 + 1 × 2 × 0.5 = 2 and
// y from 2 to 2 + 0.5 × 2 × 0.5 = 2.5. Fast forward doubles the distance, to 3 and 3.
TEST_P(BulletFlightTest, MovesByDirectionTimesSpeedTimesScaledFrameTime) {
    const FlightCase& c = GetParam();
    Bullet& shot = Shot<Bullet>({1, 2, 0}, [&](Bullet& b) {
        b.direction = {1, 0.5f, 0};
        b.Speed = 2.f;
        b.isStopped = c.isStopped;
    });
    // This flag holds back projectiles as a whole, whereas isStopped, set above, belongs to the
    // single shot. Either one is enough to keep the shot in place.
    GameManager::isMove_Bullet = c.isMoveBullet;
    engine::Time::SetTimeScale(c.timeScale);
    Step(0.1f, 5);
    Vec3 p = shot.transform().position();
    float scaled = 0.5f * c.timeScale;
    if (c.moves) {
        EXPECT_NEAR(p.x, 1 + 2 * scaled, 1e-4f);
        EXPECT_NEAR(p.y, 2 + 1 * scaled, 1e-4f);
    } else {
        // An exact comparison is right here: a shot that is held must not have its position
        // changed even by a rounding error.
        EXPECT_EQ(p, (Vec3{1, 2, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BulletFlightTest,
                         ::testing::Values(FlightCase{"free", false, true, 1.f, true},
                                           FlightCase{"fast forward", false, true, 2.f, true},
                                           FlightCase{"stopped", true, true, 1.f, false},
                                           FlightCase{"frozen by debug", false, false, 1.f, false},
                                           FlightCase{"paused", false, true, 0.f, false}),
                         [](const auto& p) {
                             // The test framework accepts only letters, digits and underscores in
                             // a parameter name, so "fast forward" becomes "fast_forward".
                             std::string name = p.param.what;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// ---- night glow ---------------------------------------------------------------------------

struct LightCase {
    float hour;
    float target;
};

class BulletLightTest : public BulletTest, public ::testing::WithParamInterface<LightCase> {};

// A step of 0.2 s moves the light all the way (min(1, 5 × 0.2) = 1), so it lands on the target.
TEST_P(BulletLightTest, TheLightReachesTheHoursTargetWithTheDefaultHours) {
    // The cycle has to be running before the shot is stepped, because the glow is worked out from
    // its hour.
    CycleAt(GetParam().hour);
    Bullet& shot = Shot<Bullet>();
    // The starting value 0.4 is none of the expected targets, so a light that was never touched
    // fails at every hour in the table.
    engine::Light2D& light = AddLight(shot, 0.4f);
    Step(0.2f);
    EXPECT_EQ(shot.bulletLight.get(), &light);
    EXPECT_NEAR(light.intensity, GetParam().target, 1e-5f) << "hour " << GetParam().hour;
}

// Dawn runs from 5 to 7 and dusk from 17 to 19. Halfway through either, the target is half the
// night value: 1.15 × 0.5 = 0.575. The whole hours at both ends check that the curve meets night
// and day without a jump, and 0 and 24 must give the same result.
INSTANTIATE_TEST_SUITE_P(Hours, BulletLightTest,
                         ::testing::Values(LightCase{0, 1.15f}, LightCase{4, 1.15f},     // night
                                           LightCase{5, 1.15f}, LightCase{6, 0.575f},    // dawn
                                           LightCase{7, 0.f}, LightCase{12, 0.f},        // day
                                           LightCase{16, 0.f}, LightCase{17, 0.f},       // dusk
                                           LightCase{18, 0.575f}, LightCase{19, 1.15f},  // night
                                           LightCase{23, 1.15f}, LightCase{24, 1.15f}),
                         [](const auto& p) {
                             return std::string("hour").append(
                                 std::to_string(static_cast<int>(p.param.hour)));
                         });

TEST_F(BulletTest, TheLightEasesTowardsItsTargetByFiveTimesTheFrameTime) {
    // At noon the target is zero, so what is left of the intensity is exactly the gap still to be
    // closed.
    CycleAt(12);
    Bullet& shot = Shot<Bullet>();
    engine::Light2D& light = AddLight(shot, 1.f);
    Step(0.05f);  // a quarter of the way from 1 to 0
    EXPECT_NEAR(light.intensity, 0.75f, 1e-5f);
    Step(0.05f);
    // The second step takes a quarter of the remaining gap and not of the first one: 0.75 - 0.25 ×
    // 0.75 = 0.5625. The light slows down as it nears the target.
    EXPECT_NEAR(light.intensity, 0.5625f, 1e-5f);
}

TEST_F(BulletTest, TheDesignersHoursAndIntensitiesShapeTheCurve) {
    // Hour 9 is full day with the default hours but lies inside the dawn set below, (9 - 8) / (12
    // - 8) = 0.25 of the way through. A shot that ignored its own fields would end at zero.
    CycleAt(9);
    Bullet& shot = Shot<Bullet>({}, [](Bullet& b) {
        b.dawnStart = 8;
        b.dawnEnd = 12;
        b.dayStart = 12;
        b.nightMaxIntensity = 2.f;
        b.dayMinIntensity = 0.4f;
    });
    engine::Light2D& light = AddLight(shot, 0.f);
    // A step of 0.2 s closes the whole gap at once, so the intensity read afterwards is the target
    // itself.
    Step(0.2f);
    // A quarter into the dawn: 2 + (0.4 - 2) × 0.25.
    EXPECT_NEAR(light.intensity, 1.6f, 1e-5f);
}

// The three blocks share one world, and the shots of earlier blocks stay in it. Each block looks
// only at its own shot and light.
TEST_F(BulletTest, WithoutTheCyclesGlobalLightOrTheNamedChildTheLightIsLeftAlone) {
    {
        SCOPED_TRACE("no day-night cycle");
        Bullet& shot = Shot<Bullet>();
        engine::Light2D& light = AddLight(shot, 0.3f);
        Step(0.2f);
        // The child is found even though no cycle exists. What is missing is only the hour that
        // would give a target.
        EXPECT_EQ(shot.bulletLight.get(), &light);
        EXPECT_EQ(light.intensity, 0.3f);
    }
    {
        SCOPED_TRACE("a cycle without its global light");
        // Midnight would call for 1.15, so an intensity still at 0.3 shows that the missing global
        // light alone stops the change.
        CycleAt(0, false);
        Bullet& shot = Shot<Bullet>();
        engine::Light2D& light = AddLight(shot, 0.3f);
        Step(0.2f);
        EXPECT_EQ(light.intensity, 0.3f);
    }
    {
        SCOPED_TRACE("a light on a child of another name");
        // Drops the previous block's cycle, which has no global light, so that the new one takes
        // its place. The wrong child name is then the only reason left for the light to stay as it
        // is.
        DayNightCycle::Instance.reset();
        CycleAt(0);
        Bullet& shot = Shot<Bullet>();
        engine::Light2D& light = AddLight(shot, 0.3f, "Glow");
        Step(0.2f);
        EXPECT_FALSE(shot.bulletLight);
        EXPECT_EQ(light.intensity, 0.3f);
    }
}

// ---- facing -------------------------------------------------------------------------------

TEST_F(BulletTest, FacingLeftFliesOneAndAHalfTimesAsFastAndMirrorsTheTemplateScale) {
    // The expected distance is the absolute value, since the left-facing shots end at a negative
    // x. Ten steps of 0.1 s make one second: 3.3333333 × 1 to the right, 3.3333333 × 1.5 = 5 to
    // the left.
    struct Case {
        bool overturn;
        Vec3 direction;
        Vec3 scale;
        float distance;  // after one second at 3.3333333 units per second
    };
    for (const Case& c :
         {Case{false, {1, 0, 0}, {2, 1.5f, 1}, 3.3333333f}, Case{true, {-1.5f, 0, 0}, {-2, 1.5f, 1}, 5.f}}) {
        SCOPED_TRACE(c.overturn ? "facing left" : "facing right");
        // Set before the shots are stepped, because they take their direction and mirroring from
        // it when they activate.
        Move::isOverturn = c.overturn;
        // A template scale other than one shows that facing left changes only the sign of x: 2
        // becomes -2, while the height stays 1.5.
        DiamondBullet& shot = Shot<DiamondBullet>({0, 0, 0}, {}, {2, 1.5f, 1});
        SnowPea& pea = Shot<SnowPea>({0, 1, 0}, {}, {2, 1.5f, 1});
        Step(0.1f, 10);
        EXPECT_EQ(shot.direction, c.direction);
        EXPECT_EQ(shot.transform().localScale(), c.scale);
        EXPECT_EQ(pea.transform().localScale(), c.scale);
        EXPECT_NEAR(std::fabs(shot.transform().position().x), c.distance, 1e-3f);
        EXPECT_NEAR(std::fabs(pea.transform().position().x), c.distance, 1e-3f);
        // Both shots are removed and a frame is run, so the second facing starts without the first
        // pair.
        world.Destroy(shot.sceneObject());
        world.Destroy(pea.sceneObject());
        Step();
    }
}

TEST_F(BulletTest, TheOriginalScaleIsTakenOnActivation) {
    Bullet& shot = Shot<Bullet>({}, {}, {0.5f, 0.7f, 1});
    // The component already exists at this point, so an original scale taken when it was created
    // would still be 0.5 by 0.7.
    shot.transform().SetLocalScale({3, 3, 1});  // a spawner resizing it before it starts
    Step();
    EXPECT_EQ(shot.originalScale, (Vec3{3, 3, 1}));
}

// ---- lifetime rule ------------------------------------------------------------------------

TEST_F(BulletTest, TheLifetimeRuleRemovesTheShotAfterItsTimeOnScaledTime) {
    // The timer starts with the activation in the first step and counts ten seconds of game time.
    LifetimeTestShot& shot = Shot<LifetimeTestShot>();
    engine::ObjectId id = shot.objectId();
    Step(0.5f, 19);  // 9.5 s
    EXPECT_TRUE(world.IsAlive(id));
    engine::Time::SetTimeScale(0.f);
    Step(0.5f, 20);  // paused: no time passes
    EXPECT_TRUE(world.IsAlive(id));
    engine::Time::SetTimeScale(1.f);
    // Two more half seconds bring the total to 10.5 s, just past the limit. The ten seconds spent
    // at time scale zero add nothing.
    Step(0.5f, 2);
    EXPECT_FALSE(world.IsAlive(id));
}

TEST_F(BulletTest, NoTimedEndForAShotMadeDuringAFreezeOrLeftToOthers) {
    GameManager::isMove_Bullet = false;
    LifetimeTestShot& frozen = Shot<LifetimeTestShot>();
    // This step activates the shot while the freeze is on. Lifting the freeze before it would let
    // the timer start.
    Step();
    GameManager::isMove_Bullet = true;  // a freeze lifted later does not bring the timer back
    LifetimeTestShot& others = Shot<LifetimeTestShot>({}, [](LifetimeTestShot& s) { s.AutoDestroy = true; });
    // Thirty seconds, three times the lifetime, so a timer started late would have run out as
    // well.
    Step(0.5f, 60);
    EXPECT_TRUE(Alive(frozen));
    EXPECT_TRUE(Alive(others));
}

TEST_F(BulletTest, StraightShotsHaveNoLifetimeOfTheirOwn) {
    // The shots are stopped so that they remain where they were made. Two minutes of flight would
    // otherwise mix distance into a test about time.
    CactusBullet& cactus = Shot<CactusBullet>({}, [](CactusBullet& b) { b.isStopped = true; });
    SnowPea& pea = Shot<SnowPea>({}, [](SnowPea& b) { b.isStopped = true; });
    DiamondBullet& diamond = Shot<DiamondBullet>({}, [](DiamondBullet& b) { b.isStopped = true; });
    ChomperBullet& chomper = Shot<ChomperBullet>({}, [](ChomperBullet& b) { b.isStopped = true; });
    Step(1.f, 120);
    EXPECT_TRUE(Alive(cactus));
    EXPECT_TRUE(Alive(pea));
    EXPECT_TRUE(Alive(diamond));
    EXPECT_TRUE(Alive(chomper));
}

// ---- templates ----------------------------------------------------------------------------

engine::AssetDatabase& Db() {
    // The template tests share this one database, and each of them attaches it to its own world
    // before instantiating anything.
    return engine::AssetDatabase::Default();
}

struct TemplateCase {
    GameManager::ProjectileType slot;
    const char* key;
    const char* sprite;
    const char* tag;
    bool hasLight;
    // A function instead of the type itself, so the type is looked up when the test runs and not
    // while the table of cases is being built.
    const engine::TypeInfo& (*kind)();
};

class ProjectileTemplateTest : public BulletTest, public ::testing::WithParamInterface<TemplateCase> {
protected:
    void SetUp() override {
        // The base set-up comes first because it resets the class state. The component types are
        // registered before a test loads a template that names them.
        BulletTest::SetUp();
        game::RegisterComponents();
        Db().AttachTo(world);
    }
};

TEST_P(ProjectileTemplateTest, IsTaggedLayeredDrawnFittedAndLitAsItsKindNeeds) {
    const TemplateCase& c = GetParam();
    const engine::Template* t = Db().LoadTemplate(c.key);
    ASSERT_NE(t, nullptr) << c.key;
    // Fills the table of projectiles. The next check compares pointers, so the slot must hold the
    // very template found under the key and not an equal copy.
    GameManager::LoadRes();
    EXPECT_EQ(GameManager::Projectiles[static_cast<size_t>(c.slot)], t);

    SceneObject* g = engine::Instantiate(t, Vec3{0, 0, 0}, Vec3{});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->tag(), c.tag);
    EXPECT_EQ(g->layer(), Db().LayerByName("Bullet"));

    auto* sr = g->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    const engine::Sprite* sprite = Db().LoadSprite(c.sprite);
    ASSERT_NE(sprite, nullptr) << c.sprite;
    EXPECT_EQ(sr->sprite, sprite);
    EXPECT_EQ(sr->sortingLayerName, "Projectiles");

    auto* box = g->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    const Vec2 art = sprite->worldSize();
    // Offset plus half the size must stay within half the picture, so the collider never reaches
    // beyond what is drawn. The lower bounds keep it from being far too small. With a picture one
    // unit wide, a box 0.6 wide may be shifted by at most 0.2, as 0.2 + 0.3 = 0.5.
    EXPECT_LE(std::fabs(box->offset().x) + box->size().x / 2, art.x / 2 + 1e-4f);
    EXPECT_LE(std::fabs(box->offset().y) + box->size().y / 2, art.y / 2 + 1e-4f);
    EXPECT_GE(box->size().x, art.x * 0.6f);
    EXPECT_GE(box->size().y, art.y * 0.6f);

    Bullet* shot = g->GetComponent<Bullet>();
    ASSERT_NE(shot, nullptr);
    // GetComponent<Bullet> also finds derived kinds, so comparing the type addresses is what pins
    // down the exact class.
    EXPECT_EQ(&shot->Type(), &c.kind());

    // The link to the glow is made during the shot's first frame, so it cannot be checked straight
    // after instantiating.
    Step();
    if (c.hasLight) {
        ASSERT_TRUE(shot->bulletLight);
        EXPECT_EQ(shot->bulletLight->kind, engine::LightKind::Point);
    } else {
        EXPECT_FALSE(shot->bulletLight);
    }
}

// The two snow peas share a class and a sprite and differ in slot, key and tag. The diamond is the
// only row without a light.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ProjectileTemplateTest,
    ::testing::Values(TemplateCase{GameManager::ProjectileType::Cactus, "Projectiles/Bullet", "Images/Bullet",
                                   "Bullet", true, &CactusBullet::StaticType},
                      TemplateCase{GameManager::ProjectileType::SnowPea, "Projectiles/SnowPea",
                                   "Images/SnowPea", "Bullet", true, &SnowPea::StaticType},
                      TemplateCase{GameManager::ProjectileType::VerticalSnowPea,
                                   "Projectiles/VerticalSnowPea", "Images/SnowPea", "Penetrating-Bullet",
                                   true, &SnowPea::StaticType},
                      TemplateCase{GameManager::ProjectileType::Diamond, "Projectiles/Diamond",
                                   "Images/Diamond", "Bullet", false, &DiamondBullet::StaticType},
                      TemplateCase{GameManager::ProjectileType::Chomper, "Projectiles/Chomper",
                                   "Images/Chomper", "Bullet", true, &ChomperBullet::StaticType}),
    [](const auto& p) {
        std::string name = p.param.key;
        // Keeps what follows the slash, so "Projectiles/SnowPea" is reported as "SnowPea". A slash
        // is not allowed in a parameter name.
        return name.substr(name.find('/') + 1);
    });

TEST_F(BulletTest, TheCatalogueShotsFlyTheirWay) {
    game::RegisterComponents();
    Db().AttachTo(world);
    // Facing left separates the shots that follow the player from those that keep their template's
    // direction.
    Move::isOverturn = true;
    SceneObject* chomper =
        engine::Instantiate(Db().LoadTemplate("Projectiles/Chomper"), Vec3{0, 0, 0}, Vec3{});
    SceneObject* vertical =
        engine::Instantiate(Db().LoadTemplate("Projectiles/VerticalSnowPea"), Vec3{0, 0, 0}, Vec3{});
    SceneObject* cactus = engine::Instantiate(Db().LoadTemplate("Projectiles/Bullet"), Vec3{0, 0, 0}, Vec3{});
    ASSERT_TRUE(chomper && vertical && cactus);
    Step(0.1f, 5);
    // The chomper keeps its template's aim to the right, whatever the facing.
    EXPECT_GT(chomper->transform().position().x, 1.5f);
    // Exactly zero, since a direction with no vertical part must add nothing to the height.
    EXPECT_EQ(chomper->transform().position().y, 0.f);
    EXPECT_EQ(chomper->transform().localScale().x, 1.f);
    // The vertical snow pea falls.
    EXPECT_EQ(vertical->transform().position().x, 0.f);
    // More than 1.5 units down in half a second, while x stays at zero, so it does not drift
    // towards the facing.
    EXPECT_LT(vertical->transform().position().y, -1.5f);
    // The cactus goes the way the player faces.
    EXPECT_LT(cactus->transform().position().x, 0.f);
    EXPECT_LT(cactus->transform().localScale().x, 0.f);
}

}  // namespace
