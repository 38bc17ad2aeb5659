// The custom spawn panel of the real battle scene: a good form starts a spawn built to it, a
// numeric field that is empty or not a number drops the whole request, and no text at all
// (very long, control characters, broken UTF-8) can crash it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "PauseSceneFixture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

namespace {

// The form's nine text fields, in the panel's order.
constexpr std::array<const char*, 9> kFields = {"敌人数量框", "指定行数框", "指定列数框",
                                                "指定血量框", "指定大小框", "指定速度框",
                                                "生成间隔框", "敌人伤害框", "防具血量框"};

// The texts follow the order of kFields, and spawns tells whether the request should be accepted.
struct FormCase {
    const char* name;
    std::array<std::string, 9> texts;
    bool spawns;
};

// gtest finds this by argument lookup and prints the name on a failure, instead of dumping a form
// that may hold 100000 characters or broken bytes.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

// The test body relies on three of these values: 3 enemies, 777 health and 5 damage. A row that
// spawns must keep them, in whatever notation.
const std::array<std::string, 9> kGood = {"3", "2", "0", "777", "1", "1", "10", "5", "40"};

// Replaces one field of the good form, so a rejected row can be blamed on that field alone.
std::array<std::string, 9> With(size_t index, std::string text) {
    std::array<std::string, 9> texts = kGood;
    texts[index] = std::move(text);
    return texts;
}

class ModifierFormTest : public pausescene::Fixture, public ::testing::WithParamInterface<FormCase> {
protected:
    // The assertion ends only this helper, not the test that called it; the fields after a missing
    // one stay as they were.
    void Fill(const std::array<std::string, 9>& texts) {
        for (size_t i = 0; i < kFields.size(); ++i) {
            auto* field = At(std::string(pausescene::kSpawnPanel) + "/" + kFields[i]);
            ASSERT_NE(field, nullptr) << kFields[i];
            field->GetComponent<engine::InputField>()->SetText(texts[i]);
        }
    }
    // The battle may hold other enemies, so just those marked as custom are counted.
    std::vector<Brain*> Custom() const {
        std::vector<Brain*> out;
        for (Brain* b : world.FindComponents<Brain>())
            if (b->isCustom) out.push_back(b);
        return out;
    }
    Modifier* form() const { return world.FindComponent<Modifier>(true); }
};

TEST_P(ModifierFormTest, SpawnsOnlyForAWholeForm) {
    Modifier* modifier = form();
    ASSERT_NE(modifier, nullptr);
    Fill(GetParam().texts);
    // Sounds played earlier would otherwise be counted as coming from this request.
    ClearSounds();
    modifier->StartSpawn();
    Run(0.5f);
    const std::vector<Brain*> custom = Custom();
    // A dropped request must leave no trace: neither an enemy nor the sound.
    if (!GetParam().spawns) {
        EXPECT_TRUE(custom.empty());
        EXPECT_EQ(Played("sfx02"), 0) << "the spawn sound means a spawn was asked for";
        return;
    }
    EXPECT_EQ(Played("sfx02"), 1);
    ASSERT_EQ(custom.size(), 3u);
    for (Brain* b : custom) {
        EXPECT_FLOAT_EQ(b->Health, 777.f);
        EXPECT_EQ(b->Damage, 5);
    }
}

// Armour health is the one field that may be empty, though a word in it still drops the form.
// Length alone is no reason to refuse: 5000 zeros before a 3 still mean 3, while 100000 nines
// overflow any floating-point type. The byte strings are built with an explicit length.
INSTANTIATE_TEST_SUITE_P(
    Forms, ModifierFormTest,
    ::testing::Values(
        FormCase{"good", kGood, true},
        FormCase{"spaces and signs", {" 3 ", "+2", "-0", "777", "1.0", "1e0", "10", "5", "40"}, true},
        FormCase{"armour health empty", With(8, ""), true}, FormCase{"count empty", With(0, ""), false},
        FormCase{"count decimal", With(0, "2.5"), false}, FormCase{"rows word", With(1, "two"), false},
        FormCase{"columns empty", With(2, ""), false},
        FormCase{"health too big", With(3, "99999999999"), false},
        FormCase{"size junk after", With(4, "1x"), false}, FormCase{"speed nan", With(5, "nan"), false},
        FormCase{"interval infinite", With(6, "inf"), false}, FormCase{"damage empty", With(7, ""), false},
        FormCase{"armour health word", With(8, "lots"), false},
        FormCase{"control characters", With(3, std::string("7\x01\x7f\b", 4)), false},
        FormCase{"broken utf-8", With(0, std::string("\xff\xfe\xc3", 3)), false},
        FormCase{"chinese digits", With(0, "三"), false},
        FormCase{"very long", With(5, std::string(100000, '9')), false},
        FormCase{"very long zeros", With(0, std::string(5000, '0') + "3"), true}));

TEST_F(ModifierFormTest, TheBoxesAndTheArmourChoiceReachTheEnemies) {
    const std::string panel = pausescene::kSpawnPanel;
    Fill(kGood);
    At(panel + "/是否超级选择框")->GetComponent<engine::Toggle>()->SetIsOn(true);
    At(panel + "/是否显血选择框")->GetComponent<engine::Toggle>()->SetIsOn(true);
    // Choice 2 of the list is expected to arrive as the Bucket armour, with its health taken from
    // the ninth text, 40.
    At(panel + "/防具选择框")->GetComponent<engine::Dropdown>()->SetValue(2);
    form()->StartSpawn();
    Run(0.5f);
    const std::vector<Brain*> custom = Custom();
    ASSERT_EQ(custom.size(), 3u);
    for (Brain* b : custom) {
        EXPECT_TRUE(b->isSuper);
        EXPECT_TRUE(b->isShowHp);
        // Ticking the two boxes above must not raise this flag as well.
        EXPECT_FALSE(b->isZombie);
        EXPECT_EQ(b->armortype, GameManager::ArmorType::Bucket);
        EXPECT_FLOAT_EQ(b->ArmorHealth, 40.f);
    }
}

}  // namespace
