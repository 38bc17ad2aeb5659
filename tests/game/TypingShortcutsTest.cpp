// Typing into a text field of the real battle scene reaches the field only: Space, Escape, the
// speed keys and the card digits keep their game meaning everywhere else.
#include <gtest/gtest.h>

#include <string>

#include "PauseSceneFixture.h"
#include "engine/ui/InputField.h"

namespace {

using engine::KeyCode;

class TypingShortcutsTest : public pausescene::Fixture {
protected:
    static std::string InPanel(const char* name) { return std::string(pausescene::kPanel) + "/" + name; }
    static std::string InForm(const char* name) { return std::string(pausescene::kSpawnPanel) + "/" + name; }
    // A key typed as a keyboard makes it: the key goes down with its character, then up.
    void TypeKey(KeyCode key, const std::string& character) {
        world.input().QueueKey(key, true);
        if (!character.empty()) world.input().QueueText(character);
        Frame();
        world.input().QueueKey(key, false);
        Frame();
    }
    engine::InputField& Field(const char* name) {
        return *At(InForm(name))->GetComponent<engine::InputField>();
    }
};

TEST_F(TypingShortcutsTest, KeysTypedIntoTheSpawnPanelTriggerNoShortcut) {
    Press(KeyCode::Space);
    ASSERT_TRUE(Pause::isPause);
    Click(InPanel("ModifierToggle"));
    ASSERT_TRUE(At(pausescene::kSpawnPanel)->activeInHierarchy());
    const float targetSpeed = Pause::TargetSpeed;
    const uint32_t sun = GameManager::Sun;

    Click(InForm("指定速度框"));
    engine::InputField& field = Field("指定速度框");
    ASSERT_TRUE(field.isFocused());
    TypeKey(KeyCode::Alpha1, "1");
    TypeKey(KeyCode::Period, ".");
    TypeKey(KeyCode::Alpha5, "5");
    TypeKey(KeyCode::Space, " ");
    TypeKey(KeyCode::Comma, ",");
    TypeKey(KeyCode::Q, "q");
    EXPECT_EQ(field.text(), "1.5 ,q");
    EXPECT_TRUE(Pause::isPause) << "Space typed into the field resumed the game";
    EXPECT_TRUE(WindowShown());
    EXPECT_FLOAT_EQ(Scale(), 0.f);
    EXPECT_FLOAT_EQ(Pause::TargetSpeed, targetSpeed) << "the speed keys acted";
    EXPECT_EQ(GameManager::Sun, sun) << "a card was bought";

    // Escape ends the entry in the field; the menu stays open and the game paused.
    TypeKey(KeyCode::Escape, "");
    EXPECT_FALSE(field.isFocused());
    EXPECT_TRUE(Pause::isPause);
    EXPECT_TRUE(WindowShown());

    // Out of the field the keys are the game's again.
    Press(KeyCode::Space);
    EXPECT_FALSE(Pause::isPause);
    EXPECT_FALSE(WindowShown());
    EXPECT_FLOAT_EQ(Scale(), 1.f);
}

TEST_F(TypingShortcutsTest, TypingMovesNeitherTheCharacterNorFires) {
    Press(KeyCode::Space);
    Click(InPanel("ModifierToggle"));
    Click(InForm("敌人数量框"));
    ASSERT_TRUE(Field("敌人数量框").isFocused());
    world.input().QueueKey(KeyCode::D, true);
    world.input().QueueText("d");
    Frame();
    EXPECT_FLOAT_EQ(engine::input::AxisRawValue("Horizontal"), 0.f);
    EXPECT_FALSE(engine::input::KeyHeld(KeyCode::D));
    EXPECT_TRUE(world.input().KeyHeld(KeyCode::D)) << "the field itself still sees the key";
    world.input().QueueKey(KeyCode::D, false);
    Frame();
}

}  // namespace
