// The pause menu of the real battle scene driven as a player would: the pause button and Space
// open the window, its buttons fast-forward, change the target speed and trade health for sun,
// the check box opens the custom spawn panel whose fields are typed into and whose button spawns
// the enemies, and the back button closes it all. Its layout stays on screen at two sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PauseSceneFixture.h"
#include "Script/Spawn.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/ui/Canvas.h"

namespace {

using engine::KeyCode;

class PauseSceneTest : public pausescene::Fixture {
protected:
    std::string InPanel(const char* name) const { return std::string(pausescene::kPanel) + "/" + name; }
    std::string InForm(const char* name) const { return std::string(pausescene::kSpawnPanel) + "/" + name; }
    size_t CustomEnemies() const {
        size_t n = 0;
        for (Brain* b : world.FindComponents<Brain>())
            if (b->isCustom) ++n;
        return n;
    }
};

TEST_F(PauseSceneTest, APlayerPausesFastForwardsTradesAndSpawnsThroughTheWindow) {
    ASSERT_FALSE(WindowShown());
    Click("PauseMenu/PauseButton");
    ASSERT_TRUE(Pause::isPause);
    EXPECT_TRUE(WindowShown());
    EXPECT_FLOAT_EQ(Scale(), 0.f);

    Press(KeyCode::Space);  // closes
    EXPECT_FALSE(WindowShown());
    EXPECT_FLOAT_EQ(Scale(), 1.f);
    Press(KeyCode::Space);  // opens again
    ASSERT_TRUE(WindowShown());

    Click(InPanel("SpeedButton"));
    EXPECT_TRUE(Pause::Speed);
    EXPECT_EQ(TextAt(InPanel("SpeedButton/Text")), "原速");
    Click(InPanel("AddButton"));
    EXPECT_FLOAT_EQ(Pause::TargetSpeed, 2.5f);
    EXPECT_EQ(TextAt(InPanel("SpeedNumText")), "2.5x");
    Click(InPanel("SubButton"));
    Click(InPanel("SubButton"));
    EXPECT_FLOAT_EQ(Pause::TargetSpeed, 0.5f);
    Click(InPanel("AddButton"));
    Click(InPanel("AddButton"));
    Click(InPanel("AddButton"));
    EXPECT_FLOAT_EQ(Pause::TargetSpeed, 2.f);
    EXPECT_FLOAT_EQ(Scale(), 0.f) << "still paused";

    Player* hero = world.FindComponent<Player>();
    hero->UltraHealth = 1000;
    hero->Health = 400;
    hero->currentHealth = 300;
    Frame();  // paused, the character still publishes its health
    const uint32_t sun = GameManager::Sun;
    Click(InPanel("HPTOSUNButton"));
    EXPECT_FALSE(Pause::isPause) << "a good exchange resumes";
    EXPECT_EQ(GameManager::Sun, sun + 150);
    EXPECT_FLOAT_EQ(hero->Health, 200.f);
    EXPECT_FLOAT_EQ(Scale(), 2.f) << "resumed in fast-forward";

    Press(KeyCode::Space);
    ASSERT_TRUE(WindowShown());
    EXPECT_EQ(TextAt(InPanel("HPTOSUNButton/Text")), "血量换阳光(剩余4次)");
    ASSERT_FALSE(At(pausescene::kSpawnPanel)->activeSelf());
    Click(InPanel("ModifierToggle"));
    ASSERT_TRUE(At(pausescene::kSpawnPanel)->activeInHierarchy());
    TypeInto(InForm("敌人数量框"), "4");
    TypeInto(InForm("生成间隔框"), "20");
    TypeInto(InForm("指定血量框"), "321");
    Click(InForm("SpawnButton"));
    EXPECT_EQ(Played("sfx02"), 1);
    Click(InPanel("BackButton"));
    EXPECT_FALSE(WindowShown());
    Run(1.f);
    EXPECT_EQ(CustomEnemies(), 4u);
    for (Brain* b : world.FindComponents<Brain>())
        if (b->isCustom) {
            EXPECT_FLOAT_EQ(b->Health, 321.f);
        }
}

TEST_F(PauseSceneTest, ABadFieldTypedIntoThePanelSpawnsNothing) {
    Press(KeyCode::Space);
    Click(InPanel("ModifierToggle"));
    TypeInto(InForm("指定速度框"), "fast");
    Click(InForm("SpawnButton"));
    Click(InPanel("ModifierToggle"));
    EXPECT_FALSE(At(pausescene::kSpawnPanel)->activeSelf());
    Click(InPanel("BackButton"));
    Run(1.f);
    EXPECT_EQ(CustomEnemies(), 0u);
    EXPECT_EQ(Played("sfx02"), 0);
}

struct ScreenCase {
    int width, height;
};

class PauseLayoutTest : public pausescene::Fixture, public ::testing::WithParamInterface<ScreenCase> {};

// Every control of the window and the panel lies on the screen, with text of a readable size.
TEST_P(PauseLayoutTest, TheWindowAndThePanelFitTheScreen) {
    world.platform().screen().ReportWindow(GetParam().width, GetParam().height,
                                           engine::FullScreenMode::Windowed);
    Frame();
    pause->OnPause();
    pause->ModifierToggle.get()->SetIsOn(true);
    Frame();
    const float w = static_cast<float>(GetParam().width);
    const float h = static_cast<float>(GetParam().height);
    int texts = 0;
    for (engine::Text* t : At(pausescene::kWindow)->GetComponentsInChildren<engine::Text>()) {
        const engine::Rect r = t->GetComponent<engine::RectTransform>()->screenRect();
        const std::string name = t->sceneObject().name();
        EXPECT_GE(r.x, 0.f) << name;
        EXPECT_GE(r.y, 0.f) << name;
        EXPECT_LE(r.x + r.width, w + 0.5f) << name;
        EXPECT_LE(r.y + r.height, h + 0.5f) << name;
        const float scale = w / 960.f;
        if (!t->text.empty()) {
            EXPECT_GE(t->fontSize * scale, 11.f) << name;
        }
        ++texts;
    }
    EXPECT_GT(texts, 30);
}

INSTANTIATE_TEST_SUITE_P(Screens, PauseLayoutTest,
                         ::testing::Values(ScreenCase{1280, 720}, ScreenCase{854, 480}));

}  // namespace

namespace {

TEST_F(PauseSceneTest, TheGameManagerFindsTheMenuAndTheSpawnPanel) {
    GameManager* manager = GameManager::instance.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->pauseScript.get(), pause);
    EXPECT_NE(manager->ModifierScript.get(), nullptr);
    EXPECT_NE(manager->MusicScript.get(), nullptr);
}

// A phone's home button: the battle is paused with its menu by the time the game is back, and
// stays so until the player resumes it.
TEST_F(PauseSceneTest, LeavingTheScreenPausesTheBattleUntilThePlayerResumes) {
    using engine::AppLifecycle;
    using engine::AppLifecycleEvent;
    Frames(10);
    AppLifecycle::Raise(AppLifecycleEvent::WillEnterBackground);
    AppLifecycle::Raise(AppLifecycleEvent::DidEnterBackground);
    EXPECT_TRUE(Pause::isPause);
    EXPECT_TRUE(WindowShown());
    EXPECT_FLOAT_EQ(Scale(), 0.f);
    EXPECT_EQ(Played("sfx09"), 1) << "the menu opens once for both events";
    const double clock = Spawn::TotalTimer;
    AppLifecycle::Raise(AppLifecycleEvent::WillEnterForeground);
    AppLifecycle::Raise(AppLifecycleEvent::DidEnterForeground);
    Frames(30);
    EXPECT_TRUE(Pause::isPause) << "the game waits for the player to resume";
    EXPECT_EQ(Spawn::TotalTimer, clock);
    Press(engine::KeyCode::Space);
    EXPECT_FALSE(Pause::isPause);
    EXPECT_FLOAT_EQ(Scale(), 1.f);
}

}  // namespace
