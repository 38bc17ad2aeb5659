// The explosive and special shots as the battle scene holds them: every catalogue slot they
// fill, loaded by "SampleScene"'s game manager and instantiated, and the real scene's firing
// paths that make them: the keyed star, the bonus cob cannon, the debug hammer ring, a cherry
// bomb and a creeper head meeting a real enemy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BattleSceneFixture.h"
#include "Script/Bullet/CherryBulllet.h"
#include "Script/Bullet/CobCannonBullet.h"
#include "Script/Bullet/CreeperHead.h"
#include "Script/Bullet/Hammer.h"
#include "Script/Bullet/PuffBullet.h"
#include "Script/Bullet/SoundWave.h"
#include "Script/Bullet/StarBullet.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using ProjectileType = GameManager::ProjectileType;
using EffectType = GameManager::EffectType;

namespace {

using battlescene::kStep;

// One row of expectations: the slot to look up and what an instance of its template must carry.
// The kind member holds a function's address, so building the table asks no class for its type;
// the test makes that call.
struct SlotCase {
    ProjectileType type;
    const char* name;
    const engine::TypeInfo& (*kind)();
    const char* tag;
    const char* layer;
    const char* sprite;
};

// The three star slots share one component class and the two puffs another, so name and sprite
// tell them apart. Names must match the instance's letter for letter, the triple l of
// "CherryBulllet" included. The layer column is the object's layer; the sorting layer is the same
// for every row and stands in the test.
const SlotCase kSlots[] = {
    {ProjectileType::Star, "Star", &StarBullet::StaticType, "Bullet", "Star", "Images/Star"},
    {ProjectileType::BigStar, "BigStar", &StarBullet::StaticType, "Bullet", "Star", "Images/BigStar"},
    {ProjectileType::Satellite, "Satellite", &StarBullet::StaticType, "Satellite", "Star",
     "Images/Satellite"},
    {ProjectileType::Hammer, "Hammer", &Hammer::StaticType, "Bullet", "Bullet", "Images/Hammer"},
    {ProjectileType::BigPuff, "BigPuff", &PuffBullet::StaticType, "Bullet", "Bullet", "Images/BigPuff"},
    {ProjectileType::MiniPuff, "MiniPuff", &PuffBullet::StaticType, "Bullet", "Bullet", "Images/MiniPuff"},
    {ProjectileType::SoundWave, "SoundWave", &SoundWave::StaticType, "Bullet", "Bullet", "Images/SoundWave"},
    {ProjectileType::CherryBomb, "CherryBulllet", &CherryBulllet::StaticType, "Bullet", "Bullet",
     "Images/Cherry"},
    {ProjectileType::CobCannon, "CobCannon", &CobCannonBullet::StaticType, "Bullet", "Bullet",
     "Images/CobCannon"},
    {ProjectileType::CreeperHead, "CreeperHead", &CreeperHead::StaticType, "Bullet", "Bullet",
     "Images/CreeperHead"},
};

struct EffectCase {
    EffectType type;
    const char* name;
};

const EffectCase kEffects[] = {
    {EffectType::CherryBomb, "Cherry Bomb Effect"},
    {EffectType::CobCannonPopcorn, "CobCannon Popcorn Effect"},
    {EffectType::Hammer, "Hammer Effect"},
    {EffectType::CreeperExplode, "Creeper Explode Effect"},
};

// The enum value is the index itself, with no range check. A caller that dereferences the result
// at once relies on SetUp having loaded the scene and on the slot being filled.
const engine::Template* Slot(ProjectileType t) {
    return GameManager::Projectiles[static_cast<size_t>(t)];
}

class ShotCatalogueTest : public battlescene::Fixture {
protected:
    ShotCatalogueTest() : Fixture(20240701) {}

    // A fatal failure here makes googletest skip the test body, so the tests use hero without
    // checking it again.
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
        world.Step(kStep);
        hero = world.FindWithTag("Player");
        ASSERT_NE(hero, nullptr);
    }
    // Queues the change instead of applying it, so a test steps the world between down and up to
    // give the game a frame with the key held.
    void Key(engine::KeyCode key, bool down) { world.input().QueueKey(key, down); }
    // Every shot of a kind in the scene.
    template <class K>
    std::vector<K*> All() const {
        return world.FindComponents<K>();
    }
    SceneObject* RealEnemy(Vec3 at) {
        const engine::Template* t = world.assets()->LoadTemplate("Enemy/Brain");
        return t ? world.Instantiate(*t, at) : nullptr;
    }

    SceneObject* hero = nullptr;
};

TEST_F(ShotCatalogueTest, EverySlotOfTheseShotsHoldsADrawnTemplateOfItsKind) {
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.name);
        const engine::Template* slot = Slot(c.type);
        ASSERT_NE(slot, nullptr);
        SceneObject* g = world.Instantiate(*slot, Vec3{0, 20, 0});
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->name(), c.name);
        EXPECT_NE(g->GetComponent(c.kind()), nullptr) << "no " << c.kind().name();
        EXPECT_EQ(g->tag(), c.tag);
        EXPECT_EQ(g->layer(), *world.assets()->LayerByName(c.layer));
        auto* body = g->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(body, nullptr);
        const engine::Sprite* art = world.assets()->LoadSprite(c.sprite);
        ASSERT_NE(art, nullptr);
        // Compares addresses: the template and LoadSprite must arrive at the same loaded Sprite,
        // not at two equal copies.
        EXPECT_EQ(body->sprite, art);
        EXPECT_EQ(body->sortingLayerName, "Projectiles");
        // The box lies on the drawing and covers most of it.
        auto* box = g->GetComponent<engine::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        const Vec2 size = art->worldSize();
        // Half the box plus its offset must stay within half the drawing. On a drawing 1 wide, a
        // box 0.8 wide shifted by 0.1 reaches 0.5 and passes, while a shift of 0.15 reaches 0.55
        // and fails. The small extra absorbs float rounding.
        EXPECT_LE(std::fabs(box->offset().x) + box->size().x / 2, size.x / 2 + 1e-4f);
        EXPECT_LE(std::fabs(box->offset().y) + box->size().y / 2, size.y / 2 + 1e-4f);
        // The limit is a share of area, not of each side: a box of 0.7 by 0.6 of the drawing
        // covers 0.42 and passes, one of 0.6 by 0.6 covers 0.36 and fails.
        EXPECT_GE(box->size().x * box->size().y, 0.4f * size.x * size.y);
        world.Destroy(*g);
    }
    world.Step(kStep);
}

// The world is not stepped in this test, so the fields are read before any frame of the shots' own
// behaviour can change them.
TEST_F(ShotCatalogueTest, TheTemplatesSetWhatTheShotsLeaveToThem) {
    SceneObject* satellite = world.Instantiate(*Slot(ProjectileType::Satellite));
    EXPECT_TRUE(satellite->GetComponent<StarBullet>()->isGuard);
    EXPECT_FALSE(world.Instantiate(*Slot(ProjectileType::Star))->GetComponent<StarBullet>()->isGuard);
    EXPECT_EQ(world.Instantiate(*Slot(ProjectileType::SoundWave))->GetComponent<SoundWave>()->direction,
              (Vec3{1, 0, 0}));
    EXPECT_EQ(world.Instantiate(*Slot(ProjectileType::CreeperHead))->GetComponent<CreeperHead>()->direction,
              (Vec3{1, 0, 0}));
    // The file as written, not the catalogue's copy, which the first bonus of the process changes.
    engine::AssetDatabase fresh{world.assets()->roots()};
    SceneObject* cob = world.Instantiate(*fresh.LoadTemplate("Projectiles/CobCannon"));
    EXPECT_FALSE(cob->GetComponent<CobCannonBullet>()->isLowerorder);  // until the first bonus
    EXPECT_EQ(cob->GetComponent<CobCannonBullet>()->maxnum, 2);
    auto* hammer = world.Instantiate(*Slot(ProjectileType::Hammer))->GetComponent<Hammer>();
    EXPECT_EQ(hammer->displayColor, GameManager::DisplayColorType::Color);
    // The lookup goes through the base class, so one loop serves four shot classes. Hammer,
    // SoundWave and CreeperHead are left out of the list, so nothing is claimed about their flag.
    for (ProjectileType t : {ProjectileType::CherryBomb, ProjectileType::CobCannon, ProjectileType::BigPuff,
                             ProjectileType::MiniPuff, ProjectileType::Star, ProjectileType::BigStar,
                             ProjectileType::Satellite}) {
        SceneObject* g = world.Instantiate(*Slot(t));
        EXPECT_FALSE(g->GetComponent<Bullet>()->AutoDestroy) << static_cast<int>(t);
    }
}

TEST_F(ShotCatalogueTest, TheEffectSlotsTheseShotsSpawnHoldTheirTemplates) {
    for (const EffectCase& c : kEffects) {
        SCOPED_TRACE(c.name);
        const engine::Template* slot = GameManager::Effects[static_cast<size_t>(c.type)];
        ASSERT_NE(slot, nullptr);
        SceneObject* g = world.Instantiate(*slot, Vec3{0, 0, 0});
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->name(), c.name);
        EXPECT_EQ(g->tag(), "Effect");
    }
}

// ---- the real scene's firing paths ----------------------------------------------------------

TEST_F(ShotCatalogueTest, TheStarKeyFiresARealStarThatFliesRightAndSetsThePrice) {
    // The balance at the end is 950 and not 900: the first star is fired before any star has
    // written Price, so only the second is paid for.
    GameManager::Sun = 1000;
    Key(engine::KeyCode::K, true);
    world.Step(kStep);
    Key(engine::KeyCode::K, false);
    std::vector<StarBullet*> stars = All<StarBullet>();
    ASSERT_EQ(stars.size(), 1u);
    StarBullet* star = stars[0];
    EXPECT_FALSE(star->isGuard);
    const float x0 = star->transform().position().x;
    Run(0.5f);
    EXPECT_EQ(star->Damage, 50);
    EXPECT_EQ(Bullet::Price, 50);
    // Half a second at 6.666 units a second is 3.333 units. The tolerance of 0.2 is about 0.03 s
    // of flight, which leaves room for a frame more or less.
    EXPECT_NEAR(star->transform().position().x - x0, 0.5f * 6.666f, 0.2f);
    // The next star costs the price the living one keeps writing.
    Key(engine::KeyCode::K, true);
    world.Step(kStep);
    Key(engine::KeyCode::K, false);
    EXPECT_EQ(All<StarBullet>().size(), 2u);
    EXPECT_EQ(GameManager::Sun, 1000u - 50u);
}

TEST_F(ShotCatalogueTest, F12InDebugModeRingsTheCharacterWithRealHammersThatFlyOutward) {
    ASSERT_NE(RealEnemy({6, 0, 0}), nullptr);
    world.Step(kStep);
    GameManager::DebugMode = true;
    Key(engine::KeyCode::F12, true);
    world.Step(kStep);
    Key(engine::KeyCode::F12, false);
    std::vector<Hammer*> hammers = All<Hammer>();
    ASSERT_EQ(hammers.size(), 10u);
    const Vec3 centre = hero->transform().position();
    // The pointers gathered above are used again after this run, so the test needs all ten hammers
    // to outlive it.
    Run(0.3f);
    for (Hammer* h : hammers) {
        EXPECT_EQ(h->sceneObject().tag(), "Custom-Bullet");
        EXPECT_FLOAT_EQ(h->Speed, 5.f);
        EXPECT_EQ(h->maxnum, 2);
        const Vec3 p = h->transform().position();
        // The ring starts 2 units from the character and grows by 5 units a second, so after 0.3 s
        // each hammer should be 2 + 1.5 = 3.5 units out. Distance alone is checked, not the
        // angles.
        EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), 2.f + 5.f * 0.3f, 0.1f);
    }
}

TEST_F(ShotCatalogueTest, HeldFireSoonAddsARealBonusCobCannonAndLaterOnesCountTheirHits) {
    GameManager::isMove_Enemy = false;
    // The catalogue keeps its templates for the whole process, so an earlier bonus may already
    // have switched this one to counting.
    const bool before = world.Instantiate(*Slot(ProjectileType::CobCannon), Vec3{0, 20, 0})
                            ->GetComponent<CobCannonBullet>()
                            ->isLowerorder;
    Key(engine::KeyCode::J, true);
    std::vector<CobCannonBullet*> cobs;
    // 60 * 120 frames are the two minutes named in the failure message. The loop ends at the first
    // bonus, so a run normally takes far fewer frames.
    for (int frame = 0; frame < 60 * 120 && cobs.empty(); ++frame) {
        world.Step(kStep);
        // The probe made above for reading the flag sits at height 20 and is a cob cannon too; the
        // height limit keeps it from being taken for the bonus.
        for (CobCannonBullet* c : All<CobCannonBullet>())
            if (c->transform().position().y < 10.f) cobs.push_back(c);
    }
    Key(engine::KeyCode::J, false);
    ASSERT_EQ(cobs.size(), 1u) << "two minutes of fire brought no bonus cob cannon";
    world.Step(kStep);
    EXPECT_EQ(cobs[0]->Damage, 8800);
    // The bonus shot still carries the value its template had beforehand, because the switch
    // touches the template and not the shot already made from it.
    EXPECT_EQ(cobs[0]->isLowerorder, before);
    EXPECT_GT(cobs[0]->direction.x, 0.f);
    // A new instance shows the state of the shared template, which must be switched by now
    // whatever it was before.
    SceneObject* later = world.Instantiate(*Slot(ProjectileType::CobCannon), Vec3{0, 20, 0});
    EXPECT_TRUE(later->GetComponent<CobCannonBullet>()->isLowerorder);
}

TEST_F(ShotCatalogueTest, ACatalogueCherryBombBlastsARealEnemyWithTheRealEffect) {
    GameManager::isMove_Enemy = false;
    SceneObject* enemy = RealEnemy({2, 0, 0});
    ASSERT_NE(enemy, nullptr);
    // The id is kept because the enemy is gone by the end of the test, when its pointer may no
    // longer be followed.
    const engine::ObjectId id = enemy->id();
    world.Instantiate(*Slot(ProjectileType::CherryBomb), Vec3{0.5f, 0, 0});
    Run(0.5f);
    // The blast marks the enemy but does not remove it at once: it must still exist half a second
    // in and be gone a second later.
    ASSERT_TRUE(world.IsAlive(id));
    EXPECT_TRUE(enemy->GetComponent<Brain>()->isDisintegration);
    EXPECT_TRUE(All<CherryBulllet>().empty());
    bool fire = false;
    for (SceneObject* e : world.FindAllWithTag("Effect")) fire = fire || e->name() == "Cherry Bomb Effect";
    EXPECT_TRUE(fire);
    Run(1.f);
    EXPECT_FALSE(world.IsAlive(id));  // turned to dust
}

TEST_F(ShotCatalogueTest, ACatalogueCreeperHeadDriftsIntoARealEnemyAndBlowsUp) {
    GameManager::isMove_Enemy = false;
    SceneObject* enemy = RealEnemy({1, 0, 0});
    ASSERT_NE(enemy, nullptr);
    Brain* brain = enemy->GetComponent<Brain>();
    // This frame lets the enemy's own start run first, so that it cannot overwrite the health set
    // next.
    world.Step(kStep);
    brain->Health = brain->currentHealth = 100000.f;
    world.Instantiate(*Slot(ProjectileType::CreeperHead), Vec3{0, 0, 0});
    Run(0.6f);
    EXPECT_TRUE(brain->isDisintegration);
    // The large health keeps the enemy alive through the blast, so the damage can be read off:
    // 100000 - 18000 = 82000. A second blast within the 0.6 s would leave 64000 and fail.
    EXPECT_FLOAT_EQ(brain->currentHealth, 100000.f - 18000.f);
    bool burst = false;
    for (SceneObject* e : world.FindAllWithTag("Effect"))
        burst = burst || e->name() == "Creeper Explode Effect";
    EXPECT_TRUE(burst);
    EXPECT_EQ(All<CreeperHead>().size(), 1u);  // it survives two blasts
}

}  // namespace
