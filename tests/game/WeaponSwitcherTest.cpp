/*
 * Drives the weapon menu of the battle through a simulated world, from queued mouse and gamepad
 * events to the chosen projectile kind, the sound played and the menu's visibility. The fixture
 * builds two menus, one on the HUD and one under the character, and the switcher binds to one of
 * them during its first frame, so settings that affect the binding have to be in place before
 * that. Input takes effect only when a frame is stepped. The chosen kind, the level, the selection
 * setting and the pad flag are static and shared by all tests, so class state is reset before and
 * after each one.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "GameRegistry.h"
#include "Script/GameManager.h"
#include "Script/GamepadScript.h"
#include "Script/Player/Player.h"
#include "Script/Player/WeaponSwitcher.h"
#include "SoundIds.h"
#include "Title/Script/UI/Setting.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ClassState.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WidgetFactory.h"

using engine::GamepadButton;
using engine::SceneObject;
using engine::Vec2;
using engine::World;
using ProjectileType = GameManager::ProjectileType;

namespace {

// Every frame advances the world by this same step, so results do not depend on real time.
constexpr float kDt = 0.02f;

// The order matters: one index selects the name here, the offset below, the entry in buttons and
// the button of a TapCase.
constexpr std::array<const char*, 4> kButtonNames = {
    "AlternativeProjectilesButton", "AlternativeProjectilesButton1", "AlternativeProjectilesButton2",
    "AlternativeProjectilesButton3"};
// Where each button sits, in canvas units from the centre (the canvas matches the screen 1:1).
constexpr std::array<Vec2, 4> kButtonOffsets = {Vec2{0, 200}, Vec2{200, 0}, Vec2{0, -200}, Vec2{-200, 0}};

// A battle with the HUD's menu under "ProgressBar" (four real buttons on a screen canvas) and the
// character's own menu under its "Canvas" child.
class WeaponSwitcherTest : public ::testing::Test {
protected:
    // Statics are reset first because several tests rely on starting values, such as Cactus as the
    // current kind and the alternative selection being off.
    void SetUp() override {
        engine::ClassState::ResetAll();
        world.platform().SetPlatform(engine::PlatformKind::Linux);
        world.platform().screen().ReportWindow(1920, 1080, engine::FullScreenMode::Windowed);
        // Played sounds are compared by clip name, so each clip takes the name that belongs to its
        // index.
        for (size_t i = 0; i < clips.size(); ++i) clips[i].name = std::string(sfx::kNames[i]);
        // The object is created unbuilt so that the sound list is filled before RunCreation runs
        // the manager's creation step.
        SceneObject& g = world.CreateUnbuilt("GameManager");
        auto& gm = g.AddComponent<GameManager>();
        for (auto& c : clips) gm.Sounds.push_back(&c);
        world.RunCreation(g);

        engine::WidgetFactory::CreateEventSystem(world);
        engine::Canvas& canvas = engine::WidgetFactory::CreateCanvas(world, "Canvas", {1920, 1080}, 0.f);
        engine::RectTransform& bar =
            engine::WidgetFactory::CreateRect(canvas.transform(), "ProgressBar", {0, 0}, {1920, 1080});
        engine::RectTransform& menu = engine::WidgetFactory::CreateRect(
            bar.transform(), "AlternativeProjectiles", {0, 0}, {1920, 1080});
        // With centres 200 units out and sides of 150, button 1 covers 125 to 275 units right of
        // the centre. No two buttons overlap, so a tap on one centre can hit only that button.
        for (size_t i = 0; i < kButtonNames.size(); ++i)
            buttons[i] = &engine::WidgetFactory::CreateButton(menu.transform(), kButtonNames[i], "",
                                                              kButtonOffsets[i], {150, 150});
        hudMenu = &menu.sceneObject();
        // Both menus start hidden, so the first toggle in a test opens rather than closes.
        hudMenu->SetActive(false);

        player = &world.CreateObject("Player");
        player->SetTag("Player");
        SceneObject& playerCanvas = world.CreateObject("Canvas");
        playerCanvas.transform().SetParent(&player->transform());
        playerMenu = &world.CreateObject("AlternativeProjectiles");
        playerMenu->transform().SetParent(&playerCanvas.transform());
        playerMenu->SetActive(false);
        // One step is taken with the scene complete but no switcher yet; tests add that themselves
        // once their settings are made.
        Frame();
    }
    void TearDown() override { engine::ClassState::ResetAll(); }

    void Frame() { world.Step(kDt); }
    // Adds the switcher and runs the frame in which it looks for its menu. Set
    // UseAlternativeProjectileSelection before calling this, since a later change comes after the
    // menu has been found.
    WeaponSwitcher& Switcher() {
        WeaponSwitcher& s = player->AddComponent<WeaponSwitcher>();
        Frame();  // activation finds the menu
        return s;
    }
    // Queues one button change and steps a frame, so a press and its release are seen in different
    // frames.
    void Mouse(int button, bool down) {
        world.input().QueueMouseButton(button, down);
        Frame();
    }
    void Click(int button) {
        Mouse(button, true);
        Mouse(button, false);
    }
    // The move gets a frame of its own, so the pointer is already over the target when the press
    // arrives. The pointer stays there afterwards.
    void Tap(Vec2 screen) {
        world.input().QueueMouseMove(screen);
        Frame();
        Click(0);
    }
    // Adds the offset to the middle of the 1920 by 1080 screen: button 1 at (200, 0) is tapped at
    // (1160, 540).
    static Vec2 ScreenOf(size_t button) {
        return {960 + kButtonOffsets[button].x, 540 + kButtonOffsets[button].y};
    }
    // The connected flag is set by hand here, because the switcher's pad input depends on it and
    // not just on a pad being present.
    engine::Gamepad& Pad() {
        engine::Gamepad& pad = world.input().AddFakeGamepad();
        GamepadScript::IsControllerConnected = true;
        Frame();
        return pad;
    }
    // Unlike Mouse, this only queues the change. Callers step the frame themselves, which lets
    // several buttons go down within one frame.
    void PadButton(const engine::Gamepad& pad, int button, bool down) {
        world.input().QueueGamepadButton(pad.index(), button, down);
    }
    // The cast is unchecked and relies on the world using the headless audio backend, which
    // records sounds instead of playing them.
    const std::vector<engine::PlayedSound>& Played() {
        return static_cast<engine::HeadlessAudio&>(world.audio()).played();
    }

    World world;
    // SetUp reads one name from sfx::kNames per element, so this size must not exceed the number
    // of names. GameManager holds pointers into the array.
    std::array<engine::AudioClip, 39> clips;
    std::array<engine::Button*, 4> buttons{};
    SceneObject* hudMenu = nullptr;
    SceneObject* player = nullptr;
    SceneObject* playerMenu = nullptr;
};

// The setting is left at its reset value. Each Click is a press and a release yet toggles the menu
// just once, so the second one closes it.
TEST_F(WeaponSwitcherTest, TheMenuIsTheCharactersUnlessTheAlternativeSelectionIsOn) {
    WeaponSwitcher& own = Switcher();
    EXPECT_EQ(own.AlternativeProjectiles.get(), playerMenu);
    Click(1);
    EXPECT_TRUE(playerMenu->activeSelf());
    EXPECT_FALSE(hudMenu->activeSelf());
    Click(1);
    EXPECT_FALSE(playerMenu->activeSelf());
}

TEST_F(WeaponSwitcherTest, AlternativeSelectionUsesTheMenuOnTheProgressBar) {
    Setting::UseAlternativeProjectileSelection = true;
    WeaponSwitcher& s = Switcher();
    EXPECT_EQ(s.AlternativeProjectiles.get(), hudMenu);
    Click(1);
    EXPECT_TRUE(hudMenu->activeSelf());
    EXPECT_FALSE(playerMenu->activeSelf());
}

// The menu is assigned before the first frame; the lookup in that frame must leave a reference
// that is already set alone.
TEST_F(WeaponSwitcherTest, AMenuGivenByTheSceneIsKept) {
    SceneObject& given = world.CreateObject("Given");
    WeaponSwitcher& s = player->AddComponent<WeaponSwitcher>();
    s.AlternativeProjectiles = &given;
    Frame();
    EXPECT_EQ(s.AlternativeProjectiles.get(), &given);
}

// Destroying the parent of the HUD menu takes the menu with it, so the lookup finds nothing.
// Mouse, d-pad, pad button 1 and a direct toggle are then tried in turn, and neither the kind nor
// the list of played sounds may change.
TEST_F(WeaponSwitcherTest, WithoutAMenuEveryInputIsHarmless) {
    Setting::UseAlternativeProjectileSelection = true;
    engine::Destroy(&hudMenu->transform().parent()->sceneObject());  // no "ProgressBar"
    Frame();
    engine::Gamepad& pad = Pad();
    WeaponSwitcher& s = Switcher();
    EXPECT_FALSE(s.AlternativeProjectiles);
    Click(1);
    PadButton(pad, engine::ButtonIndex(GamepadButton::DpadRight), true);
    PadButton(pad, 1, true);
    Frame();
    s.ToggleAlternativeBullets();
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, ProjectileType::Cactus);
    EXPECT_TRUE(Played().empty());
}

// ---- a choice by tap or click --------------------------------------------------------------------

struct TapCase {
    // button indexes kButtonNames and kButtonOffsets, level goes to Player::CurLevel before the
    // tap, and sound is the expected clip name.
    size_t button;
    uint32_t level;
    ProjectileType chosen;
    const char* sound;
    float volume;
};

// GoogleTest finds this by argument type and uses it to show the case, for example as
// "AlternativeProjectilesButton at level 4".
void PrintTo(const TapCase& c, std::ostream* os) {
    *os << kButtonNames[c.button] << " at level " << c.level;
}

class WeaponSwitcherTapTest : public WeaponSwitcherTest, public ::testing::WithParamInterface<TapCase> {};

// A choice and the closing of the menu are two steps. The tap picks the kind and sets
// shouldCloseMenu, and the next left press consumes that flag and hides the menu.
TEST_P(WeaponSwitcherTapTest, TappedChoiceSetsTheKindAndTheMenuClosesOnTheNextClick) {
    const TapCase& c = GetParam();
    Setting::UseAlternativeProjectileSelection = true;
    WeaponSwitcher& s = Switcher();
    Player::CurLevel = c.level;
    WeaponSwitcher::currentProjectileType = ProjectileType::BigStar;  // none of the four
    Click(1);
    ASSERT_TRUE(hudMenu->activeSelf());

    Tap(ScreenOf(c.button));
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, c.chosen);
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].clip, c.sound);
    EXPECT_FLOAT_EQ(Played()[0].volume, c.volume);
    EXPECT_TRUE(hudMenu->activeSelf());  // the tap itself does not close it
    EXPECT_TRUE(s.shouldCloseMenu);

    // This point is 840 units right of and 440 below the centre, clear of all buttons, so the
    // closing press cannot also make a choice.
    world.input().QueueMouseMove({1800, 100});
    // Only the press is sent, which shows that the menu closes without waiting for the release.
    Mouse(0, true);
    EXPECT_FALSE(hudMenu->activeSelf());
    EXPECT_FALSE(s.shouldCloseMenu);
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, c.chosen);
}

// Button 0 appears twice to pin the level limit: level 4 still gives Cactus and level 5 gives
// SnowPea. Star and Chomper are available even at level 0.
INSTANTIATE_TEST_SUITE_P(Buttons, WeaponSwitcherTapTest,
                         ::testing::Values(TapCase{0, 4, ProjectileType::Cactus, "pea_shot", 0.5f},
                                           TapCase{0, 5, ProjectileType::SnowPea, "pea_shot", 0.5f},
                                           TapCase{1, 0, ProjectileType::Star, "soft_hit", 0.5f},
                                           TapCase{2, 12, ProjectileType::Diamond, "crystal", 0.5f},
                                           TapCase{3, 0, ProjectileType::Chomper, "chomp", 0.75f}));

// Without a choice shouldCloseMenu is still false, so a left click away from the buttons has
// nothing to act on.
TEST_F(WeaponSwitcherTest, ALeftClickBeforeAnyChoiceLeavesTheMenuOpen) {
    Setting::UseAlternativeProjectileSelection = true;
    Switcher();
    Click(1);
    world.input().QueueMouseMove({1800, 100});
    Click(0);
    EXPECT_TRUE(hudMenu->activeSelf());
}

// SwitchProjectile works from the event system's selected object. With none, or with one that is
// not a menu button, it keeps the kind and plays nothing but still sets the flag.
TEST_F(WeaponSwitcherTest, SwitchProjectileWithoutAMenuButtonSelectedOnlyArmsTheClose) {
    WeaponSwitcher& s = Switcher();
    WeaponSwitcher::currentProjectileType = ProjectileType::Diamond;
    s.SwitchProjectile();  // nothing selected
    EXPECT_TRUE(s.shouldCloseMenu);
    // Cleared by hand so that the second call has to set it again itself.
    s.shouldCloseMenu = false;
    engine::EventSystem::current()->SetSelectedObject(player);  // selected, but not a menu button
    s.SwitchProjectile();
    EXPECT_TRUE(s.shouldCloseMenu);
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, ProjectileType::Diamond);
    EXPECT_TRUE(Played().empty());
}

// The HUD menu is not a child of the player and outlives it. It is opened directly, as no switcher
// is left to do so, and the tap on the star button must leave the kind at Cactus. The listener
// count shows that the handler was really removed.
TEST_F(WeaponSwitcherTest, ASwitcherGoneWithItsCharacterNoLongerAnswersTheButtons) {
    Setting::UseAlternativeProjectileSelection = true;
    Switcher();
    engine::Destroy(player);
    Frame();
    hudMenu->SetActive(true);
    Frame();
    Tap(ScreenOf(1));
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, ProjectileType::Cactus);
    EXPECT_EQ(buttons[1]->onClick.listenerCount(), 0u);
}

// ---- the d-pad and pad button 1 ------------------------------------------------------------------

struct PadCase {
    // All of these are pressed before a single frame is stepped, so their order in the list
    // carries no meaning.
    std::vector<GamepadButton> held;
    ProjectileType chosen;
    const char* sound;
    float volume;
};

void PrintTo(const PadCase& c, std::ostream* os) {
    // Indexed by distance from DpadUp, which needs the four d-pad values to be consecutive in this
    // order. DpadRight is three after DpadUp and prints "right".
    constexpr const char* kNames[] = {"up", "down", "left", "right"};
    for (GamepadButton b : c.held)
        *os << kNames[engine::ButtonIndex(b) - engine::ButtonIndex(GamepadButton::DpadUp)] << " ";
}

class WeaponSwitcherPadTest : public WeaponSwitcherTest, public ::testing::WithParamInterface<PadCase> {};

// Here the choice hides the menu in the same frame, unlike a tap. The flag is set as well and
// stays set, which matters the next time the menu opens.
TEST_P(WeaponSwitcherPadTest, DpadChoosesByTheFirstMatchingDirectionAndClosesTheMenu) {
    const PadCase& c = GetParam();
    engine::Gamepad& pad = Pad();
    WeaponSwitcher& s = Switcher();
    WeaponSwitcher::currentProjectileType = ProjectileType::BigStar;
    PadButton(pad, 1, true);
    Frame();
    PadButton(pad, 1, false);
    Frame();
    ASSERT_TRUE(playerMenu->activeSelf());

    for (GamepadButton b : c.held) PadButton(pad, engine::ButtonIndex(b), true);
    Frame();
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, c.chosen);
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].clip, c.sound);
    EXPECT_FLOAT_EQ(Played()[0].volume, c.volume);
    EXPECT_FALSE(playerMenu->activeSelf());
    EXPECT_TRUE(s.shouldCloseMenu);
    Frame();  // still held: a hidden menu ignores the d-pad
    EXPECT_FALSE(playerMenu->activeSelf());
    EXPECT_EQ(Played().size(), 1u);
}

// The single directions fix the mapping and the pairs fix the priority: down with right gives Star
// rather than Diamond.
INSTANTIATE_TEST_SUITE_P(
    Directions, WeaponSwitcherPadTest,
    ::testing::Values(
        PadCase{{GamepadButton::DpadUp}, ProjectileType::Cactus, "pea_shot", 0.5f},
        PadCase{{GamepadButton::DpadRight}, ProjectileType::Star, "soft_hit", 0.5f},
        PadCase{{GamepadButton::DpadDown}, ProjectileType::Diamond, "crystal", 0.5f},
        PadCase{{GamepadButton::DpadLeft}, ProjectileType::Chomper, "chomp", 0.75f},
        // Vertical up is tested first, then right, then down, then left.
        PadCase{{GamepadButton::DpadUp, GamepadButton::DpadRight}, ProjectileType::Cactus, "pea_shot", 0.5f},
        PadCase{{GamepadButton::DpadDown, GamepadButton::DpadRight}, ProjectileType::Star, "soft_hit", 0.5f},
        PadCase{
            {GamepadButton::DpadDown, GamepadButton::DpadLeft}, ProjectileType::Diamond, "crystal", 0.5f}));

// The menu is shown directly because the d-pad is ignored while it is hidden. Level 5 must give
// SnowPea, as it does for a tap.
TEST_F(WeaponSwitcherTest, DpadBasicShotFollowsTheLevel) {
    engine::Gamepad& pad = Pad();
    Switcher();
    Player::CurLevel = 5;
    playerMenu->SetActive(true);
    PadButton(pad, engine::ButtonIndex(GamepadButton::DpadUp), true);
    Frame();
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, ProjectileType::SnowPea);
}

// Opening leaves shouldCloseMenu clear, while closing by the same button sets it even though
// nothing was chosen.
TEST_F(WeaponSwitcherTest, PadButtonOneOpensAndClosesWithoutAChoice) {
    engine::Gamepad& pad = Pad();
    WeaponSwitcher& s = Switcher();
    WeaponSwitcher::currentProjectileType = ProjectileType::Diamond;
    PadButton(pad, 1, true);
    Frame();
    EXPECT_TRUE(playerMenu->activeSelf());
    EXPECT_FALSE(s.shouldCloseMenu);
    PadButton(pad, 1, false);
    Frame();
    EXPECT_TRUE(playerMenu->activeSelf());  // held or released, only a press counts
    PadButton(pad, 1, true);
    Frame();
    EXPECT_FALSE(playerMenu->activeSelf());
    EXPECT_TRUE(s.shouldCloseMenu);
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, ProjectileType::Diamond);
    EXPECT_TRUE(Played().empty());
}

// The pad stays attached and only the flag is cleared, so the flag alone must block the input.
TEST_F(WeaponSwitcherTest, WithoutAConnectedPadTheDpadAndButtonOneDoNothing) {
    engine::Gamepad& pad = Pad();
    GamepadScript::IsControllerConnected = false;
    Switcher();
    PadButton(pad, 1, true);
    Frame();
    EXPECT_FALSE(playerMenu->activeSelf());
    // Opened by hand, since a hidden menu would ignore the d-pad anyway and the check would prove
    // nothing.
    playerMenu->SetActive(true);
    PadButton(pad, engine::ButtonIndex(GamepadButton::DpadRight), true);
    Frame();
    EXPECT_TRUE(playerMenu->activeSelf());
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, ProjectileType::Cactus);
}

// The flag set by a d-pad choice survives the menu being hidden and reopened. The first left press
// afterwards therefore closes the menu, and only then is the flag cleared.
TEST_F(WeaponSwitcherTest, AfterADpadChoiceTheNextLeftClickClosesTheReopenedMenu) {
    engine::Gamepad& pad = Pad();
    WeaponSwitcher& s = Switcher();
    playerMenu->SetActive(true);
    PadButton(pad, engine::ButtonIndex(GamepadButton::DpadLeft), true);
    Frame();
    PadButton(pad, engine::ButtonIndex(GamepadButton::DpadLeft), false);
    Frame();
    Click(1);
    ASSERT_TRUE(playerMenu->activeSelf());
    Mouse(0, true);  // the choice made before still arms the close
    EXPECT_FALSE(playerMenu->activeSelf());
    EXPECT_FALSE(s.shouldCloseMenu);
}

// ---- the menu template -----------------------------------------------------------------------------

TEST_F(WeaponSwitcherTest, TheMenuTemplateNestsHiddenAndItsButtonsChoose) {
    // Component types are registered before the template is loaded, as its buttons must come out
    // with real Button components.
    game::RegisterComponents();
    const engine::Template* tpl = engine::AssetDatabase::Default().LoadTemplate("UI/WeaponMenu");
    ASSERT_NE(tpl, nullptr);
    // The parent is fetched while the old menu still exists. That menu is then destroyed and a
    // frame stepped, so the switcher can only bind to the instance made from the template, which
    // has the same name.
    engine::Transform* bar = hudMenu->transform().parent();
    engine::Destroy(hudMenu);
    Frame();
    SceneObject* menu = engine::Instantiate(tpl, {}, {}, bar);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->name(), "AlternativeProjectiles");
    EXPECT_FALSE(menu->activeSelf());
    for (const char* name : kButtonNames) {
        engine::Transform* button = menu->transform().Find(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_NE(button->sceneObject().GetComponent<engine::Button>(), nullptr) << name;
    }

    Setting::UseAlternativeProjectileSelection = true;
    WeaponSwitcher& s = Switcher();
    ASSERT_EQ(s.AlternativeProjectiles.get(), menu);
    Click(1);
    ASSERT_TRUE(menu->activeSelf());
    // The star button sits 110 canvas units right of the centre.
    Tap({960 + 110, 540});
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, ProjectileType::Star);
    Tap({960, 540 - 110});  // the press after a choice closes the menu before it can click
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, ProjectileType::Star);
    // The closing press above cleared the flag, so after reopening the same tap reaches the button
    // and chooses Diamond.
    Click(1);
    Tap({960, 540 - 110});
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, ProjectileType::Diamond);
}

}  // namespace
