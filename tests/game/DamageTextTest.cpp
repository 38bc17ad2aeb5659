/*
 * Checks the floating numbers that DamageTextManager puts into the world: their look, their short
 * life and their independence from each other. The fixture builds a manager in a fresh World, and
 * the tests call it through its static Instance and then inspect the WorldText components that
 * appear. A table of cases pins the style for each type and value, while the other tests step the
 * world to follow a text's growth and removal, also with game time stopped.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Script/UI/DamageTextManager.h"
#include "engine/core/ClassState.h"
#include "engine/render/WorldText.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using engine::World;

namespace {

// The green and blue parts are 235/255 and 4/255. They are compared with EXPECT_FLOAT_EQ, which
// allows only a few units in the last place, so the digits should not be shortened.
constexpr Color kGold{1.f, 0.92156863f, 0.015686275f, 1.f};

class DamageTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ClassState::ResetAll();
        // The font slots are filled between CreateUnbuilt and RunCreation, so the list is in place
        // when the manager's creation code runs.
        SceneObject& g = world.CreateUnbuilt("DamageTextManager");
        manager = &g.AddComponent<DamageTextManager>();
        // The order counts: the style table expects slot 0 for hits, armor and plain vases, slot 1
        // for YellowVase and slot 2 for KillAll.
        manager->SDF_Fonts = {"Fonts/Numbers", "Fonts/Bonus", "Fonts/Report"};
        world.RunCreation(g);
        world.Step(0.016f);
    }
    void TearDown() override { engine::ClassState::ResetAll(); }

    std::vector<engine::WorldText*> Texts() const { return world.FindComponents<engine::WorldText>(); }
    // Meant for one call per test, because it expects exactly one text in the whole world. The
    // default place is the one the style test compares positions with. The returned reference dies
    // with the text, so tests that step past its life also keep a Handle.
    engine::WorldText& Show(int value, const std::string& type, int special = 0, Vec3 at = {1, 2, 0}) {
        DamageTextManager::Instance->ShowDamageText(at, value, type, special);
        auto texts = Texts();
        EXPECT_EQ(texts.size(), 1u);
        return *texts.back();
    }

    World world;
    DamageTextManager* manager = nullptr;
};

TEST_F(DamageTextTest, CreationPublishesTheManager) {
    EXPECT_EQ(DamageTextManager::Instance.get(), manager);
}

// One row of the style table. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores.
struct TextCase {
    const char* name;
    int value;
    const char* type;
    // Only the KillAll rows use it: value picks the sentence and special is the count put into it,
    // so value 0 with special 37 reports 37 enemies and value 1 with special 12 reports 12 shots.
    int special;
    float size;
    Color color;
    const char* text;
    const char* font;
    int order;
};

class DamageTextStyleTest : public DamageTextTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(DamageTextStyleTest, SizeColourTextFontAndOrder) {
    const TextCase& c = GetParam();
    engine::WorldText& t = Show(c.value, c.type, c.special);
    // Some sizes come from a division, such as 1999 / 290, or about 6.893, so they are compared
    // with a tolerance.
    EXPECT_NEAR(t.fontSize, c.size, 1e-4);
    EXPECT_FLOAT_EQ(t.color.r, c.color.r);
    EXPECT_FLOAT_EQ(t.color.g, c.color.g);
    EXPECT_FLOAT_EQ(t.color.b, c.color.b);
    EXPECT_FLOAT_EQ(t.color.a, 1.f);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.fontKey, c.font);
    EXPECT_EQ(t.sortingOrder, c.order);
    // Shared by every style.
    EXPECT_TRUE(t.bold);
    EXPECT_TRUE(t.italic);
    EXPECT_EQ(t.alignment, engine::TextAlignment::Center);
    EXPECT_EQ(t.outlineColor, Color::Black());
    EXPECT_FLOAT_EQ(t.outlineWidth, 0.25f);
    EXPECT_EQ(t.sortingLayerName, "Text");
    EXPECT_EQ(t.sceneObject().name(), "DamageTextInstance");
    EXPECT_EQ(t.transform().position(), (Vec3{1, 2, 0}));
}

// For ordinary hits the colour follows the size of the loss: gold up to 499, kOrange from 500,
// kDeep from 1000, kHot from 2000 and kRed from 5000. Gains are green and zero is grey. The rows
// below sit on both sides of each of these limits.
const Color kGreen{0, 1, 0, 1}, kGrey{0.5f, 0.5f, 0.5f, 1}, kOrange{1, 0.75f, 0, 1}, kDeep{1, 0.5f, 0, 1},
    kHot{1, 0.25f, 0, 1}, kRed{1, 0, 0, 1}, kArmor{0.75f, 0.75f, 0.75f, 1}, kVase{0.937f, 0.87f, 0.643f, 1};

// An Enemy hit's size is its magnitude divided by 290, held between 5 and 15: 1450 gives 5, 2900
// gives 10, and 4999 would give 17.2 but stays at 15. The INT_MIN row matters because its
// magnitude does not fit in an int, so a plain negation would overflow; it must still come out
// red, at size 15 and with all its digits.
INSTANTIATE_TEST_SUITE_P(
    Styles, DamageTextStyleTest,
    ::testing::Values(
        TextCase{"hit1450", -1450, "Enemy", 0, 5, kDeep, "-1450", "Fonts/Numbers", 9},
        TextCase{"hit2900", -2900, "Enemy", 0, 10, kHot, "-2900", "Fonts/Numbers", 9},
        TextCase{"hit10000", -10000, "Enemy", 0, 15, kRed, "-10000", "Fonts/Numbers", 9},
        TextCase{"heal", 250, "Enemy", 0, 5, kGreen, "250", "Fonts/Numbers", 9},
        TextCase{"heal1", 1, "Enemy", 0, 5, kGreen, "1", "Fonts/Numbers", 9},
        TextCase{"none", 0, "Enemy", 0, 5, kGrey, "0", "Fonts/Numbers", 9},
        TextCase{"hit1", -1, "Enemy", 0, 5, kGold, "-1", "Fonts/Numbers", 9},
        TextCase{"hit499", -499, "Enemy", 0, 5, kGold, "-499", "Fonts/Numbers", 9},
        TextCase{"hit500", -500, "Enemy", 0, 5, kOrange, "-500", "Fonts/Numbers", 9},
        TextCase{"hit999", -999, "Enemy", 0, 5, kOrange, "-999", "Fonts/Numbers", 9},
        TextCase{"hit1000", -1000, "Enemy", 0, 5, kDeep, "-1000", "Fonts/Numbers", 9},
        TextCase{"hit1999", -1999, "Enemy", 0, 1999 / 290.f, kDeep, "-1999", "Fonts/Numbers", 9},
        TextCase{"hit2000", -2000, "Enemy", 0, 2000 / 290.f, kHot, "-2000", "Fonts/Numbers", 9},
        TextCase{"hit4999", -4999, "Enemy", 0, 15, kHot, "-4999", "Fonts/Numbers", 9},
        TextCase{"hit5000", -5000, "Enemy", 0, 15, kRed, "-5000", "Fonts/Numbers", 9},
        TextCase{"unknownType", -600, "Player", 0, 5, kOrange, "-600", "Fonts/Numbers", 9},
        TextCase{"smallestInt", INT_MIN, "Enemy", 0, 15, kRed, "-2147483648", "Fonts/Numbers", 9},
        TextCase{"armor100", -100, "EnemyArmor", 0, 10, kArmor, "-100", "Fonts/Numbers", 9},
        TextCase{"armor2900", -2900, "EnemyArmor", 0, 15, kArmor, "-2900", "Fonts/Numbers", 9},
        TextCase{"armor4000", -4000, "EnemyArmor", 0, 4000 / 290.f, kArmor, "-4000", "Fonts/Numbers", 9},
        TextCase{"vase", 300, "Vase", 0, 10, kVase, "300", "Fonts/Numbers", 9},
        TextCase{"yellowSun", 1, "YellowVase", 0, 10, kGold, "+1000Sun!", "Fonts/Bonus", 99},
        TextCase{"yellowRevive", 0, "YellowVase", 0, 10, kGold, "+1Up!", "Fonts/Bonus", 99},
        TextCase{"yellowOther", 2, "YellowVase", 0, 10, kGold, "2", "Fonts/Bonus", 99},
        TextCase{"killEnemies", 0, "KillAll", 37, 10, kGold, "干掉了<color=red>37个敌人!</color>",
                 "Fonts/Report", 9},
        TextCase{"killShots", 1, "KillAll", 12, 10, kGold, "清除了<color=red>12个子弹!</color>",
                 "Fonts/Report", 9},
        TextCase{"killOther", 5, "KillAll", 3, 10, kGold, "5", "Fonts/Report", 9}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

TEST_F(DamageTextTest, MissingFontSlotsFallBackToTheDefaultFont) {
    manager->SDF_Fonts = {"Fonts/Numbers"};
    // YellowVase takes its font from slot 1, which a list of one entry lacks. The text must still
    // appear instead of the lookup running past the end of the list.
    engine::WorldText& t = Show(1, "YellowVase");
    EXPECT_EQ(t.fontKey, "");
    EXPECT_EQ(t.text, "+1000Sun!");
}

TEST_F(DamageTextTest, PopsUpForOneSecondThenGoes) {
    engine::WorldText& t = Show(-100, "Enemy");
    // The handle turns false once the object is destroyed, whereas the reference t would then
    // dangle, so the later checks go through h.
    engine::Handle<SceneObject> h(&t.sceneObject());
    EXPECT_EQ(t.transform().localScale(), (Vec3{0, 0, 0}));
    world.Step(0.5f);
    float half = t.transform().localScale().x;
    EXPECT_GT(half, 0.f);
    EXPECT_LT(half, 1.5f);
    EXPECT_FLOAT_EQ(t.transform().localScale().y, half);
    // Now 0.9 seconds old, so still alive and larger than at the halfway point; the next step
    // takes it to 1.1 seconds and past its end.
    world.Step(0.4f);
    ASSERT_TRUE(h);
    EXPECT_GT(h->transform().localScale().x, half);
    world.Step(0.2f);
    EXPECT_FALSE(h);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(DamageTextTest, FrozenWhilePaused) {
    engine::WorldText& t = Show(-100, "Enemy");
    engine::Handle<SceneObject> h(&t.sceneObject());
    world.Step(0.3f);
    Vec3 scale = t.transform().localScale();
    engine::Time::SetTimeScale(0.f);
    // Five real seconds pass here, far more than the text's life, but at time scale 0 it must
    // neither grow nor age.
    for (int i = 0; i < 50; ++i) world.Step(0.1f);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->transform().localScale(), scale);
    engine::Time::SetTimeScale(1.f);
    // The age continues from the 0.3 seconds before the pause: 0.9 here, still shown, then 1.1
    // after the last step, gone.
    world.Step(0.6f);
    EXPECT_TRUE(h);
    world.Step(0.2f);
    EXPECT_FALSE(h);
}

TEST_F(DamageTextTest, EveryCallMakesItsOwnText) {
    // All five share one place and type and differ only in value, from 0 down to -40, so a manager
    // that merged or reused texts would end with fewer than five.
    for (int i = 0; i < 5; ++i) DamageTextManager::Instance->ShowDamageText({0, 0, 0}, -10 * i, "Enemy", 0);
    EXPECT_EQ(Texts().size(), 5u);
    world.Step(1.1f);
    EXPECT_TRUE(Texts().empty());
}

}  // namespace
