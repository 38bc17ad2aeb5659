/*
 * Hits pieces of armour, loose or worn by an enemy, and checks what follows: health left, sprite,
 * damage text, clank, tally and removal. The hit tests give the world a database over a scratch
 * folder of tiny images, so a sprite is judged by comparing its pointer with what that database
 * loads. Loose armour isolates the rules of a hit, while the wearer tests build a Brain and step
 * the world so that it puts its armour on. The ray tests place a collider in front of turned
 * armour and look for its removal after a few steps. Each removal is checked after a further step.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "SoundIds.h"
#include "engine/assets/AssetDatabase.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using ArmorType = GameManager::ArmorType;

namespace {

namespace fs = std::filesystem;

// A folder of sprites made for one test run: the worn and badly worn cone, the worn bucket
// (no badly worn one, to see a missing asset), the worn and badly worn Zamboni.
class SpriteFolder {
public:
    // The process id in the folder name keeps test processes that run side by side out of each
    // other's files. Both Glasses images exist so that a wrong sprite change on glasses would show
    // up as a real sprite.
    SpriteFolder() {
        root_ = fs::temp_directory_path() / ("armor-sprites-" + std::to_string(::getpid()));
        for (const char* name : {"Cone1", "Cone2", "Bucket1", "Zamboni1", "Zamboni2", "Glasses1", "Glasses2"})
            WritePng(root_ / "Images" / (std::string(name) + ".png"));
    }
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor.
    ~SpriteFolder() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

private:
    // The part of a PNG the asset database reads: signature and header chunk.
    static void WritePng(const fs::path& p) {
        fs::create_directories(p.parent_path());
        const unsigned char head[33] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,
                                        13,   'I', 'H', 'D', 'R',  0,    0,    0,    4, 0, 0,
                                        0,    4,   8,   6,   0,    0,    0,    0,    0, 0, 0};
        // Binary mode keeps the newline bytes as they are on every platform. The stream is a
        // temporary, so the file is closed at the end of this statement, before a database looks
        // at it.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(head), sizeof head);
    }
    fs::path root_;
};

class ArmorTest : public enemyfixture::Fixture {};

const Color kArmorGrey{0.75f, 0.75f, 0.75f, 1.f};

// The folder is declared before the database, so it is filled first and removed only after the
// database is gone.
class ArmorHitTest : public ArmorTest {
protected:
    // The scratch folder is the database's single root, so the game's own images cannot answer a
    // lookup and the missing bucket sprite stays missing.
    void SetUp() override {
        ArmorTest::SetUp();
        db = std::make_unique<engine::AssetDatabase>(std::vector<fs::path>{sprites.root()});
        world.SetAssets(db.get());
        intact.name = "intact";
    }
    // The database belongs to this class and dies before the base fixture's members do, so the
    // world must let go of it here or it would keep a dangling pointer.
    void TearDown() override {
        world.SetAssets(nullptr);
        ArmorTest::TearDown();
    }
    // Loose armour that starts out with the intact sprite.
    Armor& Loose(ArmorType type, float health, float current, Vec3 at = {0, 0, 0}) {
        return LooseArmor(type, health, current, at, {1, 1}, &intact);
    }
    bool Gone(const Armor& a) const { return !Alive(a); }
    const engine::Sprite* SpriteOf(const Armor& a) const {
        return a.GetComponent<engine::SpriteRenderer>()->sprite;
    }
    // Gives null when the folder has no such image. The comparisons with SpriteOf need the same
    // pointer back for the same key on each call.
    const engine::Sprite* Asset(const char* key) { return db->LoadSprite(key); }
    // Returns clip names, not indices, in the order they were played. The soft_hit clip is dropped
    // so that the list holds just the sounds the clank tests count.
    std::vector<std::string> ClankIndices() {
        std::vector<std::string> out;
        for (const auto& s : Sounds())
            if (s.clip != "soft_hit") out.push_back(s.clip);
        return out;
    }

    SpriteFolder sprites;
    std::unique_ptr<engine::AssetDatabase> db;
    engine::Sprite intact;
};

// ---- damage, sprites and texts ----------------------------------------------------------------------

TEST_F(ArmorHitTest, ConeWearsThenBadlyWears) {
    Armor& a = Loose(ArmorType::Cone, 100, 100, {2, 1, 0});
    Step();
    // 100 - 30 leaves 70, which is under three quarters, so the cone turns to its worn sprite.
    a.ChangeHealth(-30.f, false);
    EXPECT_FLOAT_EQ(a.currentHealth, 70.f);
    // Without this check a sprite that failed to load would equal an empty renderer, and the next
    // comparison would pass on two nulls.
    ASSERT_NE(Asset("Images/Cone1"), nullptr);
    EXPECT_EQ(SpriteOf(a), Asset("Images/Cone1"));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->text, "-30");
    EXPECT_EQ(Texts()[0]->color, kArmorGrey);
    EXPECT_EQ(Texts()[0]->transform().position(), Vec3(2.65f, 0.25f, 0));

    // 70 - 35 leaves 35, under two fifths of 100, so the badly worn sprite follows. The tally is a
    // sum of negative changes: -30 and -35 give -65.
    a.ChangeHealth(-35.f, false);
    EXPECT_FLOAT_EQ(a.currentHealth, 35.f);
    EXPECT_EQ(SpriteOf(a), Asset("Images/Cone2"));
    EXPECT_FLOAT_EQ(GameManager::BulletDamage, -65.f);
}

struct StageCase {
    float current;
    int stage;  // 0 intact, 1 worn, 2 badly worn
};

class ArmorStageTest : public ArmorHitTest, public ::testing::WithParamInterface<StageCase> {};

// DisplayDamage is called directly, without a hit, so the sprite depends on nothing but the ratio
// of current to full health.
TEST_P(ArmorStageTest, WornBelowThreeQuartersBadlyWornBelowTwoFifths) {
    const StageCase& c = GetParam();
    Armor& a = Loose(ArmorType::Zamboni, 100, c.current);
    a.DisplayDamage();
    const engine::Sprite* want = c.stage == 0   ? &intact
                                 : c.stage == 1 ? Asset("Images/Zamboni1")
                                                : Asset("Images/Zamboni2");
    EXPECT_EQ(SpriteOf(a), want) << c.current;
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ArmorStageTest,
                         ::testing::Values(StageCase{100, 0}, StageCase{75, 0}, StageCase{74.99f, 1},
                                           StageCase{40, 1}, StageCase{39.99f, 2}, StageCase{0, 2}));

// 50 + 80 would be 130, but healing stops at the full 100. Although the ratio is then back in the
// intact range, the worn sprite stays on.
TEST_F(ArmorHitTest, HealingNeverBringsBackTheIntactSprite) {
    Armor& a = Loose(ArmorType::Cone, 100, 100);
    a.ChangeHealth(-50.f, true);
    ASSERT_EQ(SpriteOf(a), Asset("Images/Cone1"));
    a.ChangeHealth(80.f, true);
    EXPECT_FLOAT_EQ(a.currentHealth, 100.f);
    EXPECT_EQ(SpriteOf(a), Asset("Images/Cone1"));
}

// A hit of 150 on 100 remaining health stops at zero, and the tally takes -100 rather than -150,
// so overkill does not inflate the damage count.
TEST_F(ArmorHitTest, OverkillRemovesTheArmourAndTalliesOnlyWhatWasLeft) {
    Armor& a = Loose(ArmorType::Bucket, 200, 100);
    a.ChangeHealth(-150.f, true);
    EXPECT_FLOAT_EQ(a.currentHealth, 0.f);
    EXPECT_FLOAT_EQ(GameManager::BulletDamage, -100.f);
    Step();
    EXPECT_TRUE(Gone(a));
}

// Reaching exactly zero through a hit is enough to lose the armour. Armour that merely starts at
// zero stays on until a shot meets its ray, as the ray tests show.
TEST_F(ArmorHitTest, ExactlyUsedUpArmourFallsOff) {
    Armor& a = Loose(ArmorType::Cone, 100, 100);
    a.ChangeHealth(-100.f, true);
    Step();
    EXPECT_TRUE(Gone(a));
}

TEST_F(ArmorHitTest, SmallHitsShowNoNumber) {
    Armor& a = Loose(ArmorType::Cone, 100, 100);
    a.ChangeHealth(-0.5f, true);
    EXPECT_FLOAT_EQ(a.currentHealth, 99.5f);
    EXPECT_TRUE(Texts().empty());
}

// Five hits of 19 leave 5 of 100, where another kind would be badly worn, yet the armour survives
// so the reference stays valid. The three steps between hits keep the sound rate limit from
// swallowing a clink.
TEST_F(ArmorHitTest, GlassesNeverCrackAndAlwaysClinkThirty) {
    Armor& a = Loose(ArmorType::Glasses, 100, 100);
    Step();
    for (int i = 0; i < 5; ++i) {
        a.ChangeHealth(-19.f, false);
        StepFor(3);
    }
    EXPECT_EQ(SpriteOf(a), &intact);
    EXPECT_EQ(ClankIndices(), std::vector<std::string>(5, "glasses_hit"));
}

TEST_F(ArmorHitTest, MissingDamageSpriteLeavesTheSpriteEmpty) {
    Armor& a = Loose(ArmorType::Bucket, 100, 100);
    a.ChangeHealth(-30.f, true);
    EXPECT_EQ(SpriteOf(a), Asset("Images/Bucket1"));
    // 70 - 40 leaves 30, which calls for the second bucket image. The failed lookup is written to
    // the renderer as null instead of leaving the first image there.
    a.ChangeHealth(-40.f, true);
    EXPECT_EQ(Asset("Images/Bucket2"), nullptr);
    EXPECT_EQ(SpriteOf(a), nullptr);
}

TEST_F(ArmorHitTest, MutedHitChangesHealthAndSpriteWithoutAClank) {
    Armor& a = Loose(ArmorType::Cone, 100, 100);
    // One hit from 100 to 30 goes straight to the second sprite without passing through the first.
    // The true argument is what mutes the clank.
    a.ChangeHealth(-70.f, true);
    EXPECT_FLOAT_EQ(a.currentHealth, 30.f);
    EXPECT_EQ(SpriteOf(a), Asset("Images/Cone2"));
    EXPECT_TRUE(ClankIndices().empty());
}

// The sounds are a set because the test checks which clips turn up, not their order or how often
// each is heard.
struct ClankCase {
    ArmorType type;
    std::set<std::string> sounds;
};

class ArmorClankTest : public ArmorHitTest, public ::testing::WithParamInterface<ClankCase> {};

TEST_P(ArmorClankTest, EachKindClanksWithItsOwnSounds) {
    const ClankCase& c = GetParam();
    // With a million health, forty hits of 1 leave 999960, so the armour neither wears nor falls
    // off during the test. Forty hits also give both clips of a pair ample chance to be heard.
    Armor& a = Loose(c.type, 1e6f, 1e6f);
    Step();
    for (int i = 0; i < 40; ++i) {
        a.ChangeHealth(-1.f, false);
        StepFor(3);  // past the per-sound rate limit
    }
    const std::vector<std::string> played = ClankIndices();
    EXPECT_EQ(played.size(), 40u);
    EXPECT_EQ(std::set<std::string>(played.begin(), played.end()), c.sounds);
    // This reads the unfiltered list, so a clip that ClankIndices drops would have to be at half
    // volume too. The cast relies on the fixture's world using the headless audio backend.
    for (const auto& s : static_cast<engine::HeadlessAudio&>(world.audio()).played())
        EXPECT_FLOAT_EQ(s.volume, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArmorClankTest,
                         ::testing::Values(ClankCase{ArmorType::Cone, {"cone_hit_a", "cone_hit_b"}},
                                           ClankCase{ArmorType::Bucket, {"bucket_hit_a", "bucket_hit_b"}},
                                           ClankCase{ArmorType::Screendoor, {"bucket_hit_a", "bucket_hit_b"}},
                                           ClankCase{ArmorType::Zamboni, {"bucket_hit_a", "bucket_hit_b"}},
                                           ClankCase{ArmorType::Glasses, {"glasses_hit"}}));

TEST_F(ArmorHitTest, InitializeSetsTypeAndHealth) {
    Armor& a = Loose(ArmorType::None, 0, 0);
    a.Initialize(ArmorType::Screendoor, 80.f, 60.f);
    EXPECT_EQ(a.armortype, ArmorType::Screendoor);
    EXPECT_FLOAT_EQ(a.Health, 80.f);
    EXPECT_FLOAT_EQ(a.currentHealth, 60.f);
}

// The key is the type's name followed by the stage, 1 for worn and 2 for badly worn, so renaming a
// type means renaming its images.
TEST(ArmorKeys, DamageSpriteKeysFollowTheTypeName) {
    EXPECT_EQ(Armor::DamageSpriteKey(ArmorType::Cone, 1), "Images/Cone1");
    EXPECT_EQ(Armor::DamageSpriteKey(ArmorType::Screendoor, 2), "Images/Screendoor2");
    EXPECT_EQ(Armor::DamageSpriteKey(ArmorType::Zamboni, 1), "Images/Zamboni1");
}

// ---- the wearer -----------------------------------------------------------------------------------

TEST_F(ArmorTest, ZamboniHalvesItsWearerAndGivesTheFullPaceBackWhenDestroyed) {
    Brain& b = Custom(100, [](Brain& e) {
        e.Speed = 4.f;
        e.armortype = ArmorType::Zamboni;
        e.ArmorHealth = e.ArmorcurrentHealth = 50.f;
    });
    // The enemy puts its armour on during this first step. The Zamboni halves Speed from 4 to 2
    // and leaves originalSpeed at 4, which is the value restored later.
    Step();
    Armor* a = b.armorComponent();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Owner.get(), &b);
    EXPECT_FLOAT_EQ(b.Speed, 2.f);
    EXPECT_FLOAT_EQ(b.originalSpeed, 4.f);
    b.ChangeSlowdown(30.f);
    // Makes sure the slowdown really bit, so that the return to 4 below cannot pass by default.
    ASSERT_LT(b.Speed, 1.f);
    a->ChangeHealth(-100.f, true);
    EXPECT_FLOAT_EQ(b.Speed, 4.f);  // full pace, though still slowed
    Step();
    EXPECT_EQ(b.armor(), nullptr);
}

TEST_F(ArmorTest, ArmourWithAnOwnerAlreadySetLeavesTheWearersPace) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 4.f; });
    Step();
    SceneObject& g = world.CreateObject("Armor");
    g.transform().SetParent(&b.transform(), false);
    Armor& a = g.AddComponent<Armor>();
    a.armortype = ArmorType::Zamboni;
    // The halving goes with the armour finding its wearer by itself. An Owner set before the first
    // step skips it, so Speed stays 4 where the test above saw 2.
    a.Owner = &b;
    Step();
    EXPECT_FLOAT_EQ(b.Speed, 4.f);
}

TEST_F(ArmorTest, ArmourWithoutAWearerStillWorks) {
    SceneObject& g = world.CreateObject("Armor");
    Armor& a = g.AddComponent<Armor>();
    a.Initialize(ArmorType::Zamboni, 10.f, 10.f);
    // The id is taken while the armour lives, because the reference must not be used once the
    // armour has been destroyed.
    const engine::ObjectId id = a.objectId();
    Step();
    EXPECT_FALSE(a.Owner);
    a.ChangeHealth(-20.f, false);
    Step();
    EXPECT_FALSE(world.IsAlive(id));
}

TEST_F(ArmorTest, ArmourGoesWithItsWearer) {
    Brain& b = Custom(100, [](Brain& e) {
        e.armortype = ArmorType::Cone;
        e.ArmorHealth = e.ArmorcurrentHealth = 50.f;
    });
    Step();
    const engine::ObjectId armorId = b.armor()->id();
    b.ChangeHealth(-500.f, true, false);
    Step();
    EXPECT_FALSE(world.IsAlive(armorId));
}

// ---- the contact ray ------------------------------------------------------------------------------

struct ForwardCase {
    Vec3 euler;
    Vec2 forward;
};

class ArmorForwardTest : public ::testing::TestWithParam<ForwardCase> {};

TEST_P(ArmorForwardTest, ForwardAxisInThePlane) {
    const ForwardCase& c = GetParam();
    Vec2 f = Armor::ForwardInPlane(c.euler);
    EXPECT_NEAR(f.x, c.forward.x, 1e-6f);
    EXPECT_NEAR(f.y, c.forward.y, 1e-6f);
}

// Forward is the z axis, so rolling about z leaves nothing in the plane. A yaw of 30 degrees gives
// x = sin 30 = 0.5 with the rest along z, which shows that the result is not normalised.
INSTANTIATE_TEST_SUITE_P(Angles, ArmorForwardTest,
                         ::testing::Values(ForwardCase{{0, 0, 0}, {0, 0}}, ForwardCase{{0, 0, -265}, {0, 0}},
                                           ForwardCase{{0, 0, 10}, {0, 0}}, ForwardCase{{0, 90, 0}, {1, 0}},
                                           ForwardCase{{0, -90, 0}, {-1, 0}},
                                           ForwardCase{{90, 0, 0}, {0, -1}},
                                           ForwardCase{{0, 30, 0}, {0.5f, 0}}));

class ArmorRayTest : public ArmorHitTest {
protected:
    // Armour whose own box sits ahead of its origin, so the ray starts outside it.
    Armor& Turned(float current, Vec3 euler) {
        Armor& a = Loose(ArmorType::Cone, 100, current);
        auto* box = a.GetComponent<engine::BoxCollider2D>();
        // Unturned, the box runs from x = 0.2 to 0.4 beside the origin.
        box->SetOffset({0.3f, 0.f});
        box->SetSize({0.2f, 1.f});
        a.transform().SetEulerAngles(euler);
        return a;
    }
    // The tag doubles as the object's name. The collider is centred on y = 0, so a ray along the x
    // axis from the origin crosses it.
    SceneObject& Shot(const std::string& tag, float x, float width) {
        SceneObject& g = world.CreateObject(tag);
        g.SetTag(tag);
        g.transform().SetPosition({x, 0, 0});
        g.AddComponent<engine::BoxCollider2D>().SetSize({width, 0.2f});
        return g;
    }
};

// With no rotation the forward axis has no part in the plane, so there is no direction to cast
// along and even spent armour keeps its place.
TEST_F(ArmorRayTest, UnturnedArmourCastsNoRayAndStays) {
    Armor& a = Turned(0.f, {0, 0, 0});
    Step();
    Shot("Bullet", 0.25f, 0.3f);
    StepFor(2);
    EXPECT_FALSE(Gone(a));
}

TEST_F(ArmorRayTest, SpentArmourStruckAlongItsAxisFallsOff) {
    Armor& spent = Turned(0.f, {0, 90, 0});
    Step();
    // The shot spans 0.25 - 0.15 = 0.1 to 0.4, so a ray from the origin towards +x meets it first
    // at 0.1.
    Shot("Bullet", 0.25f, 0.3f);
    StepFor(2);
    EXPECT_TRUE(Gone(spent));
}

TEST_F(ArmorRayTest, PenetratingShotsCountToo) {
    Armor& spent = Turned(0.f, {0, 90, 0});
    Step();
    Shot("Penetrating-Bullet", 0.25f, 0.3f);
    StepFor(2);
    EXPECT_TRUE(Gone(spent));
}

// The ray only takes off armour with no health left; with 10 remaining the same shot changes
// nothing here.
TEST_F(ArmorRayTest, ArmourWithHealthLeftStays) {
    Armor& a = Turned(10.f, {0, 90, 0});
    Step();
    Shot("Bullet", 0.25f, 0.3f);
    StepFor(2);
    EXPECT_FALSE(Gone(a));
}

TEST_F(ArmorRayTest, OtherTagsAreIgnored) {
    Armor& a = Turned(0.f, {0, 90, 0});
    Step();
    Shot("Custom-Bullet", 0.25f, 0.3f);
    StepFor(2);
    EXPECT_FALSE(Gone(a));
}

TEST_F(ArmorRayTest, ShotThatIsNotTheFirstHitOnTheRayDoesNothing) {
    Armor& a = Turned(0.f, {0, 90, 0});
    Step();
    // This blocker covers x from 0.04 to 0.08, ahead of the bullet's near edge at 0.1, so the
    // ray's first hit carries the wrong tag.
    Shot("Untagged", 0.06f, 0.04f);  // in front on the ray, clear of the armour's box
    Step();
    Shot("Bullet", 0.25f, 0.3f);
    StepFor(2);
    EXPECT_FALSE(Gone(a));
}

}  // namespace
