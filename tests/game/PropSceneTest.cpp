// Pickups and plants in the real battle scene: every plant and prop slot of the game manager's
// catalogues instantiates into a drawn, tagged, boxed object of its kind; the wave director's
// pickups appear at the spawn points and drift across to the character; the real character
// collects each pickup through a contact, its shots break vases, enemies open presents and chew
// plants, which answer with their poses and volleys.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BattleSceneFixture.h"
#include "Script/Bullet/PuffBullet.h"
#include "Script/Bullet/SnowPea.h"
#include "Script/Prop/Fertilizer.h"
#include "Script/Prop/Present.h"
#include "Script/Prop/PuffShroom.h"
#include "Script/Prop/Taco.h"
#include "Script/Prop/Tallnut.h"
#include "Script/Prop/Vase.h"
#include "engine/audio/AudioBackend.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Platform.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Slider.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using PlantType = GameManager::PlantType;
using PropType = GameManager::PropType;
using ProjectileType = GameManager::ProjectileType;

namespace {

using battlescene::kStep;

// The tests play in the loaded SampleScene, not in an empty world, so a count such as All<Taco>()
// covers the scene's own objects as well as those a test makes. An expected count of one therefore
// also proves that the scene brings none itself.
class PropSceneTest : public battlescene::Fixture {
protected:
    PropSceneTest() : Fixture(20240622) {}

    // The window size is reported before the scene loads, and one frame runs before the character
    // is looked up. A failed ASSERT here keeps the test body from running, so the tests use hero
    // and player without checking them for null.
    void SetUp() override {
        Fixture::SetUp();
        world.platform().screen().ReportWindow(1280, 720, engine::FullScreenMode::Windowed);
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
        Frame();
        hero = world.FindWithTag("Player");
        ASSERT_NE(hero, nullptr);
        player = hero->GetComponent<Player>();
        ASSERT_NE(player, nullptr);
    }

    // Reads the catalogue by the enum's numeric value, so the enum order and the catalogue order
    // must agree. The result can be null: the Present slot is empty, and tests that need a present
    // make it from Key("Present") instead.
    static const engine::Template* PropSlot(PropType t) { return GameManager::Props[static_cast<size_t>(t)]; }
    static const engine::Template* PlantSlot(PlantType t) {
        return GameManager::Plants[static_cast<size_t>(t)];
    }
    // The catalogue checks compare the result by pointer, so loading one key twice has to give the
    // same template object.
    const engine::Template* Key(const char* key) const { return world.assets()->LoadTemplate(key); }

    // Uses EXPECT because ASSERT works only in functions that return void. A null result is
    // reported here but still goes back to the caller, which has to stop by itself if it cannot go
    // on.
    SceneObject* Make(const engine::Template* t, Vec3 at) {
        SceneObject* g = engine::Instantiate(t, at, Vec3{});
        EXPECT_NE(g, nullptr);
        return g;
    }
    Vec3 HeroAt() const { return hero->transform().position(); }

    // Pads the index to two digits, so 6 counts "sfx06" and 17 counts "sfx17". It counts all
    // matching entries in the played list, so expecting 1 also rules out a sound that plays twice.
    // The cast requires the world to run on the headless audio backend.
    int Played(int index) {
        const std::string name = fmt::format("sfx{:02}", index);
        const auto& played = static_cast<engine::HeadlessAudio&>(world.audio()).played();
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [&](const engine::PlayedSound& p) { return p.clip == name; }));
    }

    template <class K>
    std::vector<K*> All() const {
        return world.FindComponents<K>();
    }
    // Pickups of any kind, live.
    size_t PickupsNear(Vec3 at, float within) const {
        size_t n = 0;
        // Adds each comparison as 0 or 1. Objects already being destroyed are skipped, so a vase
        // or present that has just opened is not counted together with what it released.
        for (SceneObject* g : world.FindAllWithTag("Supply"))
            n += !g->destroying() && Vec3::Distance(g->transform().position(), at) < within;
        return n;
    }

    // Takes the loss as a positive number and passes it on negated.
    void Hurt(float by) {
        player->ChangeHealth(-by, false);
        Frame();  // the character publishes its health
    }

    // Both point into the loaded scene, which owns the character; they hold only as long as that
    // character exists.
    SceneObject* hero = nullptr;
    Player* player = nullptr;
};

// ---- the catalogues -----------------------------------------------------------------------------

struct SlotCase {
    const char* key;
    const char* sprite;
    const char* tag;
    // A layer name, turned into the engine's own layer value by LayerByName before the comparison;
    // the sorting layer below is compared as plain text.
    const char* layer;
    const char* sortingLayer;
};

// Three stages: the slots are compared with the templates of their keys, each template is
// instantiated and its common parts checked, then each kind's own fields are read. No frame runs
// until the last block, so those fields still hold what instantiation gave them.
TEST_F(PropSceneTest, EveryPropAndPlantSlotInstantiatesIntoADrawnTaggedObjectOfItsKind) {
    EXPECT_EQ(PropSlot(PropType::Fertilizer), Key("Fertilizer"));
    EXPECT_EQ(PropSlot(PropType::Taco), Key("Taco"));
    EXPECT_EQ(PropSlot(PropType::Vase), Key("Vase"));
    EXPECT_EQ(PropSlot(PropType::Present), nullptr);
    EXPECT_EQ(PlantSlot(PlantType::SprickTallnut), Key("Tallnut"));
    EXPECT_EQ(PlantSlot(PlantType::GatlingPuffShroom), Key("PuffShroom"));

    const SlotCase cases[] = {
        {"Fertilizer", "Images/Fertilizer", "Supply", "Supply", "Props"},
        {"Taco", "Images/Taco", "Supply", "Supply", "Props"},
        {"Vase", "Images/Vase", "Supply", "Supply", "Props"},
        {"Present", "Images/Present", "Supply", "Supply", "Props"},
        {"LeafVase", "Images/LeafVase", "Supply", "Supply", "Props"},
        {"Tallnut", "Images/Tallnut", "Plant", "Plant", "Plants"},
        {"PuffShroom", "Images/PuffShroom", "Plant", "Plant", "Plants"},
    };
    // The step is added before use, so the seven objects stand at x = -2.5, -1, 0.5 and so on up
    // to 6.5, all in the top lane.
    float x = -4.f;
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.key);
        SceneObject* g = Make(Key(c.key), {x += 1.5f, 3.5f, 0});
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->tag(), c.tag);
        EXPECT_EQ(g->layer(), *world.assets()->LayerByName(c.layer));
        auto* renderer = g->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        const engine::Sprite* art = world.assets()->LoadSprite(c.sprite);
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(renderer->sprite, art);
        EXPECT_EQ(renderer->sortingLayerName, c.sortingLayer);
        auto* box = g->GetComponent<engine::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        const Vec2 size = art->worldSize();
        // The box must cover between 60% and 100% of the sprite on each axis: for art one unit
        // wide, a box width from 0.6 to 1 passes.
        EXPECT_LE(box->size().x, size.x);
        EXPECT_LE(box->size().y, size.y);
        EXPECT_GE(box->size().x, size.x * 0.6f);
        EXPECT_GE(box->size().y, size.y * 0.6f);
    }

    // What each kind carries.
    std::vector<Fertilizer*> fertilizers = All<Fertilizer>();
    ASSERT_EQ(fertilizers.size(), 1u);
    // Negative x is leftward, from the spawn side towards the character.
    EXPECT_LT(fertilizers[0]->direction.x, 0.f);
    EXPECT_GT(fertilizers[0]->Speed, 0.f);
    ASSERT_EQ(All<Taco>().size(), 1u);
    EXPECT_LT(All<Taco>()[0]->direction.x, 0.f);
    std::vector<Vase*> vases = All<Vase>();
    ASSERT_EQ(vases.size(), 2u);
    // Tells the two vases apart by their flag, so the order in which the world lists them does not
    // matter. If both flags were equal, one of the two checks below would fail: two plain vases
    // would leave a plain one as leaf.
    const Vase* mystery = vases[0]->isHealthBoosted ? vases[1] : vases[0];
    const Vase* leaf = vases[0]->isHealthBoosted ? vases[0] : vases[1];
    EXPECT_FALSE(mystery->isHealthBoosted);
    EXPECT_TRUE(leaf->isHealthBoosted);
    // The comparison includes the order of the list. A vase can hold a present and a present can
    // hold a leaf vase, but neither list contains its own template.
    EXPECT_EQ(mystery->Go,
              (std::vector<const engine::Template*>{Key("Fertilizer"), Key("Taco"), Key("Present")}));
    ASSERT_EQ(All<Present>().size(), 1u);
    EXPECT_EQ(All<Present>()[0]->Go,
              (std::vector<const engine::Template*>{Key("Fertilizer"), Key("Taco"), Key("LeafVase")}));

    ASSERT_EQ(All<Tallnut>().size(), 1u);
    Tallnut* nut = All<Tallnut>()[0];
    EXPECT_EQ(nut->StarBullet, GameManager::Projectiles[static_cast<size_t>(ProjectileType::BigStar)]);
    EXPECT_NE(nut->HpBar.get(), nullptr);
    EXPECT_FALSE(nut->AutoDestroy);
    EXPECT_FALSE(nut->isCustom);
    auto* nutPoses = nut->GetComponent<engine::Animator>();
    ASSERT_NE(nutPoses, nullptr);
    EXPECT_EQ(nutPoses->altParameter, "tobehurt");
    EXPECT_EQ(nutPoses->altFrames,
              (std::vector<const engine::Sprite*>{world.assets()->LoadSprite("Images/TallnutHurt")}));

    ASSERT_EQ(All<PuffShroom>().size(), 1u);
    PuffShroom* puff = All<PuffShroom>()[0];
    EXPECT_FALSE(puff->AutoDestroy);
    EXPECT_FALSE(puff->ContinuousAttack);
    // Must hold before the loop, which would otherwise pass on an empty list. Each muzzle is a
    // direct child of the plant and so moves with it.
    ASSERT_EQ(puff->Sp.size(), PuffShroom::kMuzzles);
    for (const auto& point : puff->Sp) {
        ASSERT_NE(point.get(), nullptr);
        EXPECT_EQ(point->transform().parent(), &puff->transform());
    }
    auto* puffPoses = puff->GetComponent<engine::Animator>();
    ASSERT_NE(puffPoses, nullptr);
    EXPECT_EQ(puffPoses->altParameter, "isGongJi");
    EXPECT_EQ(puffPoses->altFrames,
              (std::vector<const engine::Sprite*>{world.assets()->LoadSprite("Images/PuffShroomAttack")}));

    // Activated, the plants take their health and their bar.
    Frame();
    EXPECT_EQ(nut->Health, 1000);
    // The bar shows a percentage, not raw health: 1000 of 1000 reads 100, and the 990 left after
    // one bite reads 99 in the chewing test.
    EXPECT_FLOAT_EQ(nut->HpBar->value(), 100.f);
    EXPECT_EQ(puff->Health, 200);
}

// ---- the wave director's pickups ----------------------------------------------------------------

TEST_F(PropSceneTest, PickupsSpawnAtTheSpawnPointsAndDriftAcrossToTheCharacterWithinTheirLifetime) {
    Spawn* spawn = world.FindComponent<Spawn>();
    ASSERT_NE(spawn, nullptr);
    GameManager::isMove_Enemy = false;
    spawn->SpawnProp(1, PropType::Fertilizer);
    spawn->SpawnProp(1, PropType::Taco);
    spawn->SpawnProp(1, PropType::Vase);
    spawn->SpawnProp(2, PropType::Present);  // an empty slot: nothing
    Frame();
    ASSERT_EQ(All<Fertilizer>().size(), 1u);
    ASSERT_EQ(All<Taco>().size(), 1u);
    ASSERT_EQ(All<Vase>().size(), 1u);
    EXPECT_TRUE(All<Present>().empty());
    // A lower bound, not an exact spawn point, because a frame has already run since the pickups
    // were made.
    for (SceneObject* g : world.FindAllWithTag("Supply")) EXPECT_GT(g->transform().position().x, 8.f);

    Fertilizer* f = All<Fertilizer>()[0];
    f->transform().SetPosition({8.2f, 3.5f, 0});  // the top lane: clear of the character
    // The id is kept because the pointer may not be used once the pickup is gone; IsAlive can
    // still be asked about it then.
    const engine::ObjectId fid = f->sceneObject().id();
    Run(14.f);
    ASSERT_TRUE(world.IsAlive(fid));
    EXPECT_LT(f->transform().position().x, HeroAt().x + 0.5f);
    // Alive after 14 seconds and gone after 15.2: the two runs enclose the lifetime, and by the
    // first of them the pickup must have come level with the character.
    Run(1.2f);
    EXPECT_FALSE(world.IsAlive(fid));
}

// ---- collected by the character -----------------------------------------------------------------

TEST_F(PropSceneTest, TheCharacterCollectsAFertilizerAsHealWhenHurtAndAsSunWhenWhole) {
    Hurt(50.f);
    const float hurt = player->currentHealth;
    // Placed right on the character, so contact comes at once and two frames are enough to collect
    // it.
    Make(PropSlot(PropType::Fertilizer), HeroAt());
    Frames(2);
    // More than 19 of the 50 lost points must come back.
    EXPECT_GT(player->currentHealth, hurt + 19.f);
    EXPECT_TRUE(All<Fertilizer>().empty());
    EXPECT_EQ(Played(6), 1);

    // Adds the whole maximum to a character that is only partly hurt, so the sum overshoots and
    // has to be capped. The frame after it publishes the values that the next check compares.
    player->ChangeHealth(player->Health, false);
    Frame();
    ASSERT_EQ(Player::CurHp, Player::MaxHp);
    // At full health the outcome depends on enemies: with none about, the fertilizer turns into
    // 500 sun, while the next test adds one and gets a throw instead.
    ASSERT_TRUE(All<Brain>().empty());
    const uint32_t sun = GameManager::Sun;
    Make(PropSlot(PropType::Fertilizer), HeroAt());
    Frames(2);
    EXPECT_EQ(GameManager::Sun, sun + 500);
    EXPECT_TRUE(All<Fertilizer>().empty());
}

TEST_F(PropSceneTest, AtFullHealthTheCharacterFlingsAFertilizerThatBurstsIntoSnowPeas) {
    GameManager::isMove_Enemy = false;
    Spawn::TotalTimer = 10;
    SceneObject* enemy = Make(Key("Enemy/Brain"), {HeroAt().x + 4.f, HeroAt().y, 0});
    // Lets the enemy enter the scene before the character touches the fertilizer.
    Frame();
    Make(PropSlot(PropType::Fertilizer), HeroAt());
    // Stops at the first frame without a fertilizer, or after 90 frames, so the burst is examined
    // while its peas and its effect are still fresh.
    for (int i = 0; i < 90 && !All<Fertilizer>().empty(); ++i) Frame();
    EXPECT_TRUE(All<Fertilizer>().empty());
    EXPECT_TRUE(enemy->GetComponent<Brain>()->isDisintegration);
    EXPECT_EQ(Played(17), 1);
    // 100 health over 10 seconds of clock: 10 peas from the real snow-pea template.
    std::vector<SnowPea*> ring;
    // Only peas tagged Custom-Bullet belong to the burst; others would distort the count.
    for (SnowPea* pea : All<SnowPea>())
        if (pea->sceneObject().CompareTag("Custom-Bullet")) ring.push_back(pea);
    EXPECT_EQ(ring.size(), 10u);
    EXPECT_EQ(world.FindAllWithTag("Effect").size(), 1u);
}

TEST_F(PropSceneTest, TheCharacterEatsATacoForMoreMaximumHealth) {
    // Health is the maximum, unlike currentHealth, so a mere heal would not satisfy the test.
    const float before = player->Health;
    Make(PropSlot(PropType::Taco), HeroAt());
    Frames(2);
    EXPECT_TRUE(All<Taco>().empty());
    EXPECT_GT(player->Health, before);
    EXPECT_EQ(Played(5), 1);
}

TEST_F(PropSceneTest, TheCharacterPassesVasesAndPresentsWithoutEffect) {
    Make(PropSlot(PropType::Vase), HeroAt());
    Make(Key("Present"), HeroAt());
    // One frame more than a fertilizer or taco needs to be collected in the tests above.
    Frames(3);
    EXPECT_EQ(All<Vase>().size(), 1u);
    EXPECT_EQ(All<Present>().size(), 1u);
}

// ---- broken by shots, opened by enemies ---------------------------------------------------------

TEST_F(PropSceneTest, TheCharactersShotBreaksAVaseWhichReleasesOneOfItsObjects) {
    const Vec3 at{HeroAt().x + 2.5f, HeroAt().y + 0.25f, 0};  // in the line of the muzzle
    SceneObject* vase = Make(PropSlot(PropType::Vase), at);
    // Holds the vase in place, so it stays in the line of fire and its content can be looked for
    // around the same point.
    vase->GetComponent<Vase>()->isStopped = true;
    const engine::ObjectId vid = vase->id();
    world.input().QueueKey(engine::KeyCode::J, true);
    for (int i = 0; i < 120 && world.IsAlive(vid); ++i) Frame();
    // The key is released before the ASSERT, which would leave the test early on failure.
    world.input().QueueKey(engine::KeyCode::J, false);
    ASSERT_FALSE(world.IsAlive(vid));
    EXPECT_EQ(Played(32), 1);
    // The choice among the three is random, so the sum is checked and not the kind.
    EXPECT_EQ(All<Fertilizer>().size() + All<Taco>().size() + All<Present>().size(), 1u);
    EXPECT_EQ(PickupsNear(at, 0.5f), 1u);
}

TEST_F(PropSceneTest, AShotLeafVaseRepairsTheHurtHouse) {
    House* house = House::instance.get();
    ASSERT_NE(house, nullptr);
    // The numbers fit together as 200 - 50 = 150, plus a repair of 10, giving the 160 awaited
    // below.
    house->ChangeHealth(-50.f);
    const Vec3 at{HeroAt().x + 2.5f, HeroAt().y + 0.25f, 0};
    SceneObject* vase = Make(Key("LeafVase"), at);
    Vase* v = vase->GetComponent<Vase>();
    v->isStopped = true;
    v->random = 1;  // not the gold one
    world.input().QueueKey(engine::KeyCode::J, true);
    for (int i = 0; i < 120 && house->currentHealth < 160.f; ++i) Frame();
    world.input().QueueKey(engine::KeyCode::J, false);
    EXPECT_FLOAT_EQ(house->currentHealth, 160.f);
    // The repair shows below the vase (the house shows its own number by itself).
    size_t shown = 0;
    // Matches text and place together, which leaves out the house's own number. The loop above
    // ends in the frame of the repair, so the label has had no time to move off its starting
    // point.
    for (engine::WorldText* t : world.FindComponents<engine::WorldText>()) {
        const Vec3 p = t->transform().position();
        shown += t->text == "10" && Vec3::Distance(p, {at.x + 0.65f, at.y - 0.75f, 0}) < 1e-4f;
    }
    EXPECT_EQ(shown, 1u);
}

TEST_F(PropSceneTest, AnEnemyWalkingIntoAPresentOpensIt) {
    const Vec3 at{2, HeroAt().y, 0};
    SceneObject* gift = Make(Key("Present"), at);
    // Starts two units behind the present. Both travel left, so the enemy must be the faster one
    // to reach it.
    Make(Key("Enemy/Brain"), {at.x + 2.f, at.y, 0});
    const engine::ObjectId gid = gift->id();
    Vec3 last = at;
    for (int i = 0; i < 10 * 60 && world.IsAlive(gid); ++i) {
        // Taken before each frame, since the object cannot be read once it has opened. The
        // position is then at most one frame old, and the radius of 0.2 below covers that frame's
        // drift.
        last = gift->transform().position();
        Frame();
    }
    ASSERT_FALSE(world.IsAlive(gid));
    EXPECT_LT(last.x, at.x);  // it drifted towards the house meanwhile
    EXPECT_EQ(Played(25), 1);
    EXPECT_EQ(PickupsNear(last, 0.2f), 1u);
}

// ---- plants in the fight ------------------------------------------------------------------------

TEST_F(PropSceneTest, AnEnemyChewsATallnutWhichWincesAndShowsItOnItsBar) {
    SceneObject* g = Make(PlantSlot(PlantType::SprickTallnut), {0, HeroAt().y, 0});
    Tallnut* nut = g->GetComponent<Tallnut>();
    Make(Key("Enemy/Brain"), {1.5f, HeroAt().y, 0});
    // Ends at the first loss of health, so exactly one bite of 10 is measured: 1000 becomes 990.
    for (int i = 0; i < 5 * 60 && nut->currentHealth >= 1000.f; ++i) Frame();
    EXPECT_FLOAT_EQ(nut->currentHealth, 990.f);
    // Gives the pose and the bar a frame to follow the new health.
    Frame();
    EXPECT_EQ(nut->GetComponent<engine::SpriteRenderer>()->sprite,
              world.assets()->LoadSprite("Images/TallnutHurt"));
    EXPECT_FLOAT_EQ(nut->HpBar->value(), 99.f);
    Run(1.2f);
    EXPECT_EQ(nut->GetComponent<engine::SpriteRenderer>()->sprite,
              world.assets()->LoadSprite("Images/Tallnut"));
}

TEST_F(PropSceneTest, AChewedPuffShroomTakesItsAttackPoseAndFiresFromEveryMuzzle) {
    SceneObject* g = Make(PlantSlot(PlantType::GatlingPuffShroom), {0, HeroAt().y, 0});
    PuffShroom* puff = g->GetComponent<PuffShroom>();
    Make(Key("Enemy/Brain"), {1.5f, HeroAt().y, 0});
    for (int i = 0; i < 5 * 60 && puff->currentHealth >= 200.f; ++i) Frame();
    ASSERT_FLOAT_EQ(puff->currentHealth, 190.f);
    Frame();
    EXPECT_EQ(puff->GetComponent<engine::SpriteRenderer>()->sprite,
              world.assets()->LoadSprite("Images/PuffShroomAttack"));

    // Every muzzle fires a puff, or says why it could not.
    ::testing::internal::CaptureStderr();
    // Long enough for the volley to leave and for the attack pose to end, yet short enough that
    // the puffs fired must still exist when they are counted.
    Run(1.1f);
    const std::string log = ::testing::internal::GetCapturedStderr();
    size_t missing = 0;
    for (size_t at = log.find("puffBullet is null"); at != std::string::npos;
         at = log.find("puffBullet is null", at + 1))
        ++missing;
    // Each muzzle has to be accounted for once, by a live puff or by a logged message; a muzzle
    // that stays silent makes the sum too small.
    EXPECT_EQ(All<PuffBullet>().size() + missing, PuffShroom::kMuzzles);
    EXPECT_EQ(puff->GetComponent<engine::SpriteRenderer>()->sprite,
              world.assets()->LoadSprite("Images/PuffShroom"));
}

}  // namespace
