// The battle's own tally of kills by kind of enemy and of card uses, which run reports read.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "EnemyFixture.h"
#include "Script/RunTally.h"
#include "Script/UI/CardPattern.h"

namespace {

using Kind = RunTally::EnemyKind;

// One row of the kind table: setup puts flags on a fresh enemy, and kind is the slot its death
// must land in. The ordinary row passes an empty setup, so Enemy has to accept a function with no
// target.
struct KindCase {
    const char* name;
    std::function<void(Brain&)> setup;
    Kind kind;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its name instead of
// a dump of the struct's bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class RunTallyKindTest : public enemyfixture::Fixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(RunTallyKindTest, AKillCountsOnceUnderTheEnemysKind) {
    const KindCase& c = GetParam();
    Brain& enemy = Enemy(c.setup);
    Step();
    EXPECT_EQ(RunTally::KindOf(enemy), c.kind);
    enemy.ChangeHealth(-1e9f, true, false);
    enemy.ChangeHealth(-1e9f, true, false);  // a dead enemy is not killed again
    Step();
    EXPECT_EQ(RunTally::kills[static_cast<int>(c.kind)], 1u);
    // The total catches double counting: a super zombie booked under both Super and Zombie would
    // pass the slot check but give 2 here.
    EXPECT_EQ(RunTally::totalKills(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RunTallyKindTest,
                         ::testing::Values(KindCase{"ordinary", {}, Kind::Ordinary},
                                           KindCase{"super", [](Brain& b) { b.isSuper = true; }, Kind::Super},
                                           KindCase{"super_zombie",
                                                    [](Brain& b) {
                                                        // Both flags are set on purpose, as the zombie flag
                                                        // must win over the super flag.
                                                        b.isSuper = true;
                                                        b.isZombie = true;
                                                    },
                                                    Kind::Zombie},
                                           KindCase{"steve", [](Brain& b) { b.isSteve = true; }, Kind::Steve},
                                           KindCase{"armoured_super",
                                                    [](Brain& b) {
                                                        // Armour must win over the super flag in the same
                                                        // way.
                                                        b.isSuper = true;
                                                        b.armortype = GameManager::ArmorType::Bucket;
                                                    },
                                                    Kind::Armoured}),
                         [](const ::testing::TestParamInfo<KindCase>& c) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique.
                             return std::string(c.param.name);
                         });

class RunTallyTest : public enemyfixture::Fixture {};

TEST_F(RunTallyTest, EveryPaymentForACardCountsAsAUse) {
    GameManager::Sun = 1000;
    cardpattern::Pay(100);
    cardpattern::Pay(200);
    EXPECT_EQ(RunTally::cardsUsed, 2u);
    // The tally is class state, so a reset must bring it back to zero or one battle's count would
    // leak into the next.
    engine::ClassState::ResetAll();
    EXPECT_EQ(RunTally::cardsUsed, 0u);
}

}  // namespace
