// The debug keys and the command console of the real battle scene: the key rows in their order
// (only the first that applies acts), the commands with their letter case and prefixes, the cap
// commands' numbers, the keep-text box, texts of any bytes, and the console driven as a player
// would: F1, Right Control, a click into the field, typed text, then the button or Return.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BattleSceneFixture.h"
#include "Script/Bullet/CreeperHead.h"
#include "Script/DebugScript.h"
#include "Script/Prop/Plant.h"
#include "Script/UI/Pause.h"
#include "SoundIds.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldText.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/Toggle.h"

namespace {

using engine::KeyCode;
using engine::SceneObject;
using engine::Vec3;

// Child names such as "/SubmitButton" are appended to this path, so renaming an object in the
// scene's Debug branch breaks the tests that look it up.
constexpr const char* kWindow = "Debug/DebugUI/Debug_Window";

// The clip name of a sound of the catalogue.
std::string Sfx(int index) {
    // Sixteen chars hold any int: "sfx", up to eleven characters of number and the terminator make
    // fifteen.
    char name[16];
    // Two digits at least, so index 1 gives "sfx01" and index 21 gives "sfx21"; the result is
    // compared with the clip names that the audio backend recorded.
    std::snprintf(name, sizeof name, "sfx%02d", index);
    return name;
}

// Shared base of the suites here: it loads the real scene, finds the console component and offers
// helpers that queue input and step frames. Queued input takes effect only when a frame runs,
// which is why the input helpers end in Frame().
class DebugScriptTest : public battlescene::Fixture {
protected:
    DebugScriptTest() : Fixture(731) {}

    void SetUp() override {
        Fixture::SetUp();
        // The window size is fixed before the scene loads, so mouse positions such as {960, 540}
        // mean the same point in each test unless a test reports another size.
        world.platform().screen().ReportWindow(1280, 720, engine::FullScreenMode::Windowed);
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
        Frame();
        debug = world.FindComponent<DebugScript>();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use debug
        // and field without checking them.
        ASSERT_NE(debug, nullptr);
        field = debug->DebugInputField.get();
        ASSERT_NE(field, nullptr);
        // Drops whatever sounded during loading and the first frame. The tests that count sounds
        // exactly rely on an empty list here.
        audio().Clear();
    }

    // The cast is unchecked: it holds only while the world is built with the headless backend,
    // which is the one that records the sounds played.
    engine::HeadlessAudio& audio() { return static_cast<engine::HeadlessAudio&>(world.audio()); }
    SceneObject* Find(const std::string& path) { return world.Find(path); }
    // The floating texts now in the scene.
    std::vector<std::string> FloatingTexts() {
        std::vector<std::string> texts;
        for (const engine::WorldText* t : world.FindComponents<engine::WorldText>()) texts.push_back(t->text);
        return texts;
    }
    SceneObject* Console() { return debug->DebugUI.get(); }
    // Looks at the object's own active flag. It can differ from DebugScript::DebugUIActive and
    // debugUIVisible(), so the tests check the three separately.
    bool ConsoleShown() { return Console() && Console()->activeSelf(); }
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const engine::PlayedSound& s : audio().played()) names.push_back(s.clip);
        return names;
    }

    // Only queues the changes. Keys queued in one call are all seen by the same following frame,
    // which is how two key rows are made to compete.
    void Keys(const std::vector<KeyCode>& keys, bool down) {
        for (KeyCode k : keys) world.input().QueueKey(k, down);
    }
    // The keys go down together for one frame tick and come up the next.
    void Tap(const std::vector<KeyCode>& keys) {
        // A tap therefore costs two frames, and the keys are down in just one of them. Actions
        // that repeat while a key is held act once per tap.
        Keys(keys, true);
        Frame();
        Keys(keys, false);
        Frame();
    }
    void Tap(KeyCode key) { Tap(std::vector<KeyCode>{key}); }
    void ClickAt(SceneObject* target) {
        // A failed assertion in a helper returns only from the helper; the calling test goes on
        // and fails at its own next check.
        ASSERT_NE(target, nullptr);
        const engine::Rect r = target->GetComponent<engine::RectTransform>()->screenRect();
        // Aims at the centre of the rectangle: x 100 with width 40 gives 120. Move, press and
        // release each get their own frame, so the pointer is over the target before the button
        // goes down.
        world.input().QueueMouseMove({r.x + r.width / 2, r.y + r.height / 2});
        Frame();
        world.input().QueueMouseButton(0, true);
        Frame();
        world.input().QueueMouseButton(0, false);
        Frame();
    }
    void Type(const std::string& text) {
        // The text goes through the input queue, not straight into the field, so the tests click
        // the field first to give it focus.
        world.input().QueueText(text);
        Frame();
    }
    // Submits `text` through the real field and the component's button operation.
    void Submit(const std::string& text) {
        // Needs neither debug mode nor an open console, since it sets the field and calls the
        // button's handler directly. The key handling is bypassed, which keeps the command tests
        // independent of it.
        field->SetText(text);
        debug->OnDebugButtonCilck();
    }
    void OpenConsole() {
        // Debug mode is set directly instead of by F1, so no F1 sound is recorded. Without it the
        // Right Control row would be ignored. The console stays open on return, with time frozen.
        GameManager::DebugMode = true;
        Tap(KeyCode::RightControl);
        ASSERT_TRUE(ConsoleShown());
    }

    // Both pointers are borrowed from the loaded scene and are looked up afresh in SetUp for each
    // test.
    DebugScript* debug = nullptr;
    engine::InputField* field = nullptr;
};

// ---- the command table ---------------------------------------------------------------------

struct SunCase {
    const char* text;
    // The starting amount is chosen so that a command that does nothing, one that adds and one
    // that clears end in different values.
    uint32_t before;
    uint32_t after;
};

class SunCommandTest : public DebugScriptTest, public ::testing::WithParamInterface<SunCase> {};

TEST_P(SunCommandTest, WholeTextMatchesIgnoreLetterCase) {
    GameManager::Sun = GetParam().before;
    // No frame runs between the submission and the check, so the command has to take effect at
    // once.
    Submit(GetParam().text);
    EXPECT_EQ(GameManager::Sun, GetParam().after) << GetParam().text;
}

// AddSun adds 123456, so 7 becomes 123463. The remaining rows show that the whole text must match:
// a space before, inside or after the word, or one extra letter, leaves the 7 as it was.
INSTANTIATE_TEST_SUITE_P(Texts, SunCommandTest,
                         ::testing::Values(SunCase{"AddSun", 7, 123463}, SunCase{"addsun", 7, 123463},
                                           SunCase{"ADDSUN", 7, 123463}, SunCase{"aDdSuN", 0, 123456},
                                           SunCase{"ClearSun", 500, 0}, SunCase{"CLEARSUN", 500, 0},
                                           SunCase{"AddSun ", 7, 7}, SunCase{" AddSun", 7, 7},
                                           SunCase{"Add Sun", 7, 7}, SunCase{"AddSunX", 7, 7},
                                           SunCase{"", 7, 7}));

struct CapCase {
    const char* text;
    // A row names all three caps, so a command that also changed a neighbour would fail. Untouched
    // caps stand at 10240, 256 and 1024.
    int32_t bullet, plant, enemy;  // the three caps afterwards
};

// The caps are static, and each row expects the other two at their starting values, so a number
// set by one row must not last into the next test.
class CapCommandTest : public DebugScriptTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(CapCommandTest, SetsOnlyTheNamedCapAndOnlyFromAWholeInteger) {
    // The console has to be open first; otherwise the later checks that it closed and that time
    // runs would pass without the submission doing anything.
    OpenConsole();
    Submit(GetParam().text);
    EXPECT_EQ(Bullet::maxCount, GetParam().bullet) << GetParam().text;
    EXPECT_EQ(Plant::maxCount, GetParam().plant) << GetParam().text;
    EXPECT_EQ(Brain::maxCount, GetParam().enemy) << GetParam().text;
    // Whatever the number, the submission closes the console and lets time run.
    EXPECT_FALSE(ConsoleShown());
    EXPECT_FALSE(DebugScript::DebugUIActive);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

// The name matches by its beginning, so "SPMx 6" sets 6, and the number is the second piece
// between single spaces. "SME 32 and more" gives 32, while "spm  3" has an empty second piece and
// sets nothing. Signs are accepted once, as in "+4" and "-5". 2147483647 fits and 2147483648 is
// one too many. "SetMaxEnemy 5" changes no cap: the enemy names are SetEnemyMax, sem and sme.
INSTANTIATE_TEST_SUITE_P(
    Texts, CapCommandTest,
    ::testing::Values(CapCase{"spm 3", 10240, 3, 1024}, CapCase{"SPM", 10240, 256, 1024},
                      CapCase{"SetMaxEnemy 5", 10240, 256, 1024}, CapCase{"SetPlantMax 9", 10240, 9, 1024},
                      CapCase{"setmaxplant 8", 10240, 8, 1024}, CapCase{"SMP 7", 10240, 7, 1024},
                      CapCase{"SetBulletMax 20", 20, 256, 1024}, CapCase{"SetMaxBullet 21", 21, 256, 1024},
                      CapCase{"sbm 22", 22, 256, 1024}, CapCase{"smb -5", -5, 256, 1024},
                      CapCase{"SetEnemyMax 30", 10240, 256, 30}, CapCase{"sem 31", 10240, 256, 31},
                      CapCase{"SME 32 and more", 10240, 256, 32},
                      CapCase{"sme 2147483647", 10240, 256, 2147483647},
                      CapCase{"sme -2147483648", 10240, 256, -2147483648},
                      CapCase{"sme 2147483648", 10240, 256, 1024}, CapCase{"spm x", 10240, 256, 1024},
                      CapCase{"spm 3.5", 10240, 256, 1024}, CapCase{"spm 3x", 10240, 256, 1024},
                      CapCase{"spm +4", 10240, 4, 1024}, CapCase{"spm --4", 10240, 256, 1024},
                      CapCase{"spm -", 10240, 256, 1024}, CapCase{"spm  3", 10240, 256, 1024},
                      CapCase{"spm ", 10240, 256, 1024}, CapCase{"SPMx 6", 10240, 6, 1024}));

// Uses no scene, because CapArgument is static and depends only on its text. An empty result means
// that the cap stays as it is, which is distinct from a cap of zero.
TEST(DebugCapArgument, ReadsTheSecondPieceAsA32BitInteger) {
    EXPECT_EQ(DebugScript::CapArgument("spm 3"), 3);
    // A tab is not a separator here: it stays in the second piece, and trailing white space after
    // the digits is tolerated.
    EXPECT_EQ(DebugScript::CapArgument("spm 3\t"), 3);
    // Twenty digits exceed 32 bits; the result is empty, not a clamped or wrapped number.
    EXPECT_EQ(DebugScript::CapArgument("spm 99999999999999999999"), std::nullopt);
    EXPECT_EQ(DebugScript::CapArgument("spm"), std::nullopt);
    EXPECT_EQ(DebugScript::CapArgument("spm \xff"), std::nullopt);
}

TEST_F(DebugScriptTest, McSpawnsACreeperHeadAtTheCharacterAndMcrAtTheMouse) {
    SceneObject* player = world.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    // A position of its own, so a head spawned at the origin or at the mouse could not pass for
    // one at the character.
    player->transform().SetPosition({-2, 1.5f, 0});
    Submit("Mc");
    std::vector<CreeperHead*> heads = world.FindComponents<CreeperHead>();
    // Fatal, because heads[0] is read next.
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0]->sceneObject().transform().position(), (Vec3{-2, 1.5f, 0}));

    world.input().QueueMouseMove({960, 540});
    // The new mouse position is not in effect until a frame has run, so this must come before the
    // command that reads it.
    Frame();
    Submit("MCR");
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The same conversion as the expected spawn point, so x and y can be compared exactly. {960,
    // 540} lies three quarters across and up a 1280 by 720 window, well away from its centre.
    Vec3 mouse = camera->ScreenToWorldPoint({960, 540, 0});
    heads = world.FindComponents<CreeperHead>();
    ASSERT_EQ(heads.size(), 2u);
    // Searches both heads instead of taking the second, so the test does not depend on the order
    // in which components are found. The z is checked against 0, not against the z of the
    // converted point.
    bool atMouse = false;
    for (CreeperHead* h : heads) {
        Vec3 p = h->sceneObject().transform().position();
        atMouse |= p.x == mouse.x && p.y == mouse.y && p.z == 0.f;
    }
    EXPECT_TRUE(atMouse);
}

TEST_F(DebugScriptTest, CommandsThatNeedTheCharacterDoNothingWithoutIt) {
    world.Destroy(*world.FindWithTag("Player"));
    // Lets the removal of the character complete before the commands look for it.
    Frame();
    Submit("minecraft");
    Submit("Tp");
    // Tp switches on a mode that works frame by frame, so one frame has to pass to show that it
    // copes with a missing character too.
    Frame();
    EXPECT_TRUE(world.FindComponents<CreeperHead>().empty());
}

TEST_F(DebugScriptTest, KillCommandsOpenTheGameOverPanelForTheHouseOrTheCharacter) {
    Submit("Kill house");
    EXPECT_EQ(GameManager::gameState, GameManager::GameStateType::Dead);
    SceneObject* picture = Find("ReStart/ReStartUI/Window/ReStartImage");
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(Find("ReStart/ReStartUI")->activeSelf());
    // The panel uses one picture for both endings and tells them apart by the sign of its x scale:
    // 1 for the house, -1 for the character.
    EXPECT_EQ(picture->transform().localScale().x, 1.f);  // the house, unmirrored

    // The panel and the state are put back by hand. Left as the first command set them, they would
    // satisfy the checks for RP even if it did nothing.
    Find("ReStart/ReStartUI")->SetActive(false);
    GameManager::gameState = GameManager::GameStateType::Playing;
    Submit("RP");
    EXPECT_EQ(GameManager::gameState, GameManager::GameStateType::Dead);
    EXPECT_TRUE(Find("ReStart/ReStartUI")->activeSelf());
    EXPECT_EQ(picture->transform().localScale().x, -1.f);  // the mirrored phonograph
}

TEST_F(DebugScriptTest, KillEnemyRemovesEveryEnemyAndReportsTheCountOnlyWhenThereWereAny) {
    // With no enemy in the scene the command must stay silent and not report a count of zero.
    Submit("ke");
    Frame();
    EXPECT_TRUE(FloatingTexts().empty());

    world.FindComponent<Spawn>()->SpawnEnemy(4, false, false, false, GameManager::ArmorType::None);
    Frame();
    // The count is read from the scene, not assumed from the spawn call, because the message must
    // carry exactly this number. It must be above zero, or the removal check would prove nothing.
    size_t enemies = world.FindAllWithTag("Enemy").size();
    ASSERT_GT(enemies, 0u);
    Submit("Remove enemy");
    // Destroyed enemies are gone and the floating text is present once this frame has run;
    // checking earlier could still find the enemies.
    Frame();
    EXPECT_TRUE(world.FindAllWithTag("Enemy").empty());
    // Comparing the whole list also shows that there is one message for all enemies together, not
    // one for each. With three enemies it would contain "3个敌人".
    EXPECT_EQ(FloatingTexts(),
              (std::vector<std::string>{"干掉了<color=red>" + std::to_string(enemies) + "个敌人!</color>"}));
}

TEST_F(DebugScriptTest, KillBulletRemovesTheThreeKindsOfProjectile) {
    // One template serves all three kinds, because here the tag alone decides what the command
    // removes.
    const engine::Template* pea =
        GameManager::Projectiles[static_cast<size_t>(GameManager::ProjectileType::Cactus)];
    ASSERT_NE(pea, nullptr);
    // Each copy is retagged, giving one projectile per tag. The message below adds the three tags
    // up to a single 3.
    for (const char* tag : {"Bullet", "Penetrating-Bullet", "Custom-Bullet"})
        engine::Instantiate(pea, Vec3{0, 3, 0}, Vec3{})->SetTag(tag);
    Submit("kill projectile");
    Frame();
    for (const char* tag : {"Bullet", "Penetrating-Bullet", "Custom-Bullet"})
        EXPECT_TRUE(world.FindAllWithTag(tag).empty()) << tag;
    EXPECT_EQ(FloatingTexts(), (std::vector<std::string>{"清除了<color=red>3个子弹!</color>"}));
}

TEST_F(DebugScriptTest, TpMakesTheCharacterFollowTheMouseUntilToggledOff) {
    Submit("tp");
    EXPECT_TRUE(debug->isMouseFollowMode);
    world.input().QueueMouseMove({320, 200});
    // Following happens in the frame update, so the character moves only after this frame, not at
    // the command itself.
    Frame();
    Vec3 mouse = engine::Camera::main()->ScreenToWorldPoint({320, 200, 0});
    Vec3 p = world.FindWithTag("Player")->transform().position();
    EXPECT_FLOAT_EQ(p.x, mouse.x);
    EXPECT_FLOAT_EQ(p.y, mouse.y);
    // The character stays in the plane z = 0 although the converted mouse point takes its z from
    // the camera.
    EXPECT_EQ(p.z, 0.f);
    Submit("TP");
    EXPECT_FALSE(debug->isMouseFollowMode);
}

TEST_F(DebugScriptTest, TheKeepTextBoxKeepsTheCommandInTheField) {
    Submit("AddSun");
    EXPECT_EQ(field->text(), "");
    // Each call flips the keep setting, which starts off: the first submission clears the field,
    // the second keeps its text and the third clears again. An unknown command such as "nothing"
    // is cleared like a known one.
    debug->OnDebugToogleChange();
    Submit("AddSun");
    EXPECT_EQ(field->text(), "AddSun");
    debug->OnDebugToogleChange();
    Submit("nothing");
    EXPECT_EQ(field->text(), "");
}

// Texts of any length and bytes are compared, cleared or kept without harm.
TEST_F(DebugScriptTest, AnyTextIsSafeToSubmit) {
    GameManager::Sun = 5;
    // None of these is a valid command. Explicit lengths keep the zero bytes, so "AddSun" plus a
    // zero byte is seven bytes long and must not match AddSun. Where "3" stands in its own
    // literal, joining it to the one before would make it part of the hex escape. Long digits
    // overflow, and the long run of spaces leaves the second piece empty.
    const std::vector<std::string> texts = {
        std::string(),
        std::string(100000, 'a'),
        "spm " + std::string(100000, '9'),
        "SPM " + std::string(100000, ' ') + "3",
        std::string("AddSun\0", 7),
        std::string("\0\x01\x1b[2J\t\r\n\b\x7f", 11),
        "\xff\xfe\xc3\x28\xe2\x82\xf0\x28\x8c\x28 spm \xc0\xaf",
        "spm \xef\xbb\xbf"
        "3",
        "加阳光",
    };
    for (const std::string& text : texts) {
        debug->OnDebugToogleChange();  // every other text is kept in the field
        Submit(text);
        Frame();
    }
    EXPECT_EQ(GameManager::Sun, 5u);
    EXPECT_EQ(Plant::maxCount, 256);
    // The same texts once more without the field, so the command code gets the exact bytes
    // whatever the field does with control characters or malformed UTF-8.
    for (const std::string& text : texts) debug->RunCommand(text);
    EXPECT_EQ(GameManager::Sun, 5u);
}

// ---- the key rows ----------------------------------------------------------------------------

struct KeyRowCase {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    bool debugMode;
    std::vector<KeyCode> keys;
    // Runs after the tap, inside the test body, so each row can check the state that matters for
    // its keys.
    std::function<void()> check;
};

class KeyRowTest : public DebugScriptTest, public ::testing::WithParamInterface<KeyRowCase> {};

TEST_P(KeyRowTest, OnlyTheFirstRowThatAppliesActs) {
    GameManager::DebugMode = GetParam().debugMode;
    // Known starting values for the two numbers that key rows change; the expected results are
    // these plus the effect of one row.
    GameManager::Sun = 1000;
    Spawn::TotalTimer = 10;
    // All keys go down in the same frame, so several rows apply at once and only the order of the
    // rows decides.
    Tap(GetParam().keys);
    GetParam().check();
}

void ExpectState(uint32_t sun, double timer, bool debug) {
    EXPECT_EQ(GameManager::Sun, sun);
    // Outside debug mode the clock runs on during the two frame ticks of the tap, at up to twice
    // the speed: there Left Control is the fast-forward key of the pause menu.
    EXPECT_NEAR(Spawn::TotalTimer, timer, 0.1);
    EXPECT_EQ(GameManager::DebugMode, debug);
}

// From sun 1000 and clock 10: Tab adds 99999 to the clock, the middle mouse button 300, Left Alt
// 50000 sun and Left Control 100 sun. If both keys of a pair acted, the sums would differ, for
// example 51100 for Left Alt with Left Control. In the last row F1 turns debug mode on and Tab,
// down in the same frame, still does not act, so the clock stays near 10.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyRowTest,
    ::testing::Values(KeyRowCase{"TabBeforeLeftControl",
                                 true,
                                 {KeyCode::Tab, KeyCode::LeftControl},
                                 [] { ExpectState(1000, 100009, true); }},
                      KeyRowCase{"MiddleMouseBeforeTab",
                                 true,
                                 {KeyCode::Mouse2, KeyCode::Tab},
                                 [] { ExpectState(1000, 310, true); }},
                      KeyRowCase{"LeftAltBeforeLeftControl",
                                 true,
                                 {KeyCode::LeftAlt, KeyCode::LeftControl},
                                 [] { ExpectState(51000, 10, true); }},
                      KeyRowCase{"LeftControlBeforeF1",
                                 true,
                                 {KeyCode::LeftControl, KeyCode::F1},
                                 [] { ExpectState(1100, 10, true); }},
                      KeyRowCase{"RightControlBeforeF1",
                                 true,
                                 {KeyCode::RightControl, KeyCode::F1},
                                 [] {
                                     // Debug mode is still on, which shows that F1 did not act
                                     // although it was down too.
                                     ExpectState(1000, 10, true);
                                     EXPECT_TRUE(DebugScript::DebugUIActive);
                                 }},
                      KeyRowCase{"F1BeforeF2",
                                 true,
                                 {KeyCode::F1, KeyCode::F2},
                                 [] {
                                     ExpectState(1000, 10, false);
                                     EXPECT_TRUE(GameManager::isMove_Player);
                                 }},
                      KeyRowCase{"F2BeforeF3",
                                 true,
                                 {KeyCode::F2, KeyCode::F3},
                                 [] {
                                     EXPECT_FALSE(GameManager::isMove_Player);
                                     // The pattern of the freeze rows: the first key's flag has
                                     // dropped to false while the second key's flag is still true.
                                     EXPECT_TRUE(GameManager::isMove_Enemy);
                                 }},
                      KeyRowCase{"F3BeforeF4",
                                 true,
                                 {KeyCode::F3, KeyCode::F4},
                                 [] {
                                     EXPECT_FALSE(GameManager::isMove_Enemy);
                                     EXPECT_TRUE(GameManager::isMove_Bullet);
                                 }},
                      KeyRowCase{"F4BeforeF5",
                                 true,
                                 {KeyCode::F4, KeyCode::F5},
                                 [] {
                                     EXPECT_FALSE(GameManager::isMove_Bullet);
                                     EXPECT_TRUE(GameManager::isMove_Prop);
                                 }},
                      KeyRowCase{"F5BeforeBackspace",
                                 true,
                                 {KeyCode::F5, KeyCode::Backspace},
                                 [] {
                                     EXPECT_FALSE(GameManager::isMove_Prop);
                                     // Exact equality is possible because the clock stands still
                                     // in debug mode.
                                     EXPECT_DOUBLE_EQ(Spawn::TotalTimer, 10);  // Backspace did not act
                                 }},
                      KeyRowCase{
                          "BackspaceAlone", true, {KeyCode::Backspace}, [] { ExpectState(1000, 0, true); }},
                      KeyRowCase{"OutsideDebugModeOnlyF1Acts",
                                 false,
                                 {KeyCode::Mouse2, KeyCode::Tab, KeyCode::LeftAlt, KeyCode::LeftControl,
                                  KeyCode::RightControl, KeyCode::F2, KeyCode::F3, KeyCode::F4, KeyCode::F5,
                                  KeyCode::Backspace},
                                 [] {
                                     ExpectState(1000, 10, false);
                                     EXPECT_FALSE(DebugScript::DebugUIActive);
                                     // Any of F2 to F5 acting would have turned one of these flags
                                     // false.
                                     EXPECT_TRUE(GameManager::isMove_Player && GameManager::isMove_Enemy &&
                                                 GameManager::isMove_Bullet && GameManager::isMove_Prop);
                                 }},
                      KeyRowCase{"F1OutsideDebugModeTurnsItOn",
                                 false,
                                 {KeyCode::F1, KeyCode::Tab},
                                 [] { ExpectState(1000, 10, true); }}),
    [](const ::testing::TestParamInfo<KeyRowCase>& row) { return std::string(row.param.name); });

struct FreezeKeyCase {
    KeyCode key;
    // Points at a static flag of GameManager, so it stays valid across the scenes that the tests
    // load. True means that things move.
    bool* flag;
    int stopSound;
    // Stopping and resuming have separate volumes because they can differ, as they do for F4: 0.5
    // and then 1.
    float stopVolume;
    int resumeSound;
    float resumeVolume;
};

class FreezeKeyTest : public DebugScriptTest, public ::testing::WithParamInterface<FreezeKeyCase> {};

TEST_P(FreezeKeyTest, TogglesItsFlagWithTheSoundOfTheNewState) {
    const FreezeKeyCase& c = GetParam();
    GameManager::DebugMode = true;
    Tap(c.key);
    EXPECT_FALSE(*c.flag);
    // Exactly one sound per press, and fatal because the entry is read next. Debug mode was set
    // directly above, so no F1 sound is in the list.
    ASSERT_EQ(audio().played().size(), 1u);
    EXPECT_EQ(audio().played()[0].clip, Sfx(c.stopSound));
    EXPECT_FLOAT_EQ(audio().played()[0].volume, c.stopVolume);
    // The list is not cleared between the taps, so the resume sound is the second entry.
    Tap(c.key);
    EXPECT_TRUE(*c.flag);
    ASSERT_EQ(audio().played().size(), 2u);
    EXPECT_EQ(audio().played()[1].clip, Sfx(c.resumeSound));
    EXPECT_FLOAT_EQ(audio().played()[1].volume, c.resumeVolume);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FreezeKeyTest,
    ::testing::Values(FreezeKeyCase{KeyCode::F2, &GameManager::isMove_Player, 21, 1.f, 14, 1.f},
                      FreezeKeyCase{KeyCode::F3, &GameManager::isMove_Enemy, 20, 0.5f, 2, 0.5f},
                      FreezeKeyCase{KeyCode::F4, &GameManager::isMove_Bullet, 1, 0.5f, 0, 1.f},
                      FreezeKeyCase{KeyCode::F5, &GameManager::isMove_Prop, 22, 0.75f, 6, 0.75f}));

TEST_F(DebugScriptTest, F1SoundsItsNewStateAndTurningOffReleasesTheFrozenEnemies) {
    Tap(KeyCode::F1);
    EXPECT_TRUE(GameManager::DebugMode);
    Tap(KeyCode::F3);
    // Two different flags are frozen, so switching debug mode off has to release more than the
    // last one.
    Tap(KeyCode::F2);
    EXPECT_FALSE(GameManager::isMove_Enemy);
    EXPECT_FALSE(GameManager::isMove_Player);
    Tap(KeyCode::F1);
    EXPECT_FALSE(GameManager::DebugMode);
    EXPECT_TRUE(GameManager::isMove_Enemy && GameManager::isMove_Player && GameManager::isMove_Bullet &&
                GameManager::isMove_Prop);
    const std::vector<std::string> sounds = Sounds();
    // Four presses, four sounds: releasing the frozen flags through F1 adds no resume sounds of
    // its own.
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_EQ(sounds.front(), Sfx(sfx::Crystal));
    EXPECT_EQ(sounds.back(), Sfx(sfx::PresentOpen));
}

TEST_F(DebugScriptTest, HoldingLeftAltForTenFrameTicksAdds500000Sun) {
    GameManager::DebugMode = true;
    GameManager::Sun = 0;
    world.input().QueueKey(KeyCode::LeftAlt, true);
    // Left Alt acts in each frame while it is held, not just on the press: ten frames of 50000
    // give 500000.
    Frames(10);
    // Queued before the next frame, so that frame already sees the key up and adds nothing more.
    world.input().QueueKey(KeyCode::LeftAlt, false);
    Frame();
    EXPECT_EQ(GameManager::Sun, 500000u);
}

TEST_F(DebugScriptTest, BackspaceRestoresTheCharacterAndTheHouseAndRewindsTheClock) {
    GameManager::DebugMode = true;
    Player* player = world.FindComponent<Player>();
    House* house = world.FindComponent<House>();
    ASSERT_TRUE(player && house);
    // Both numbers differ from the restored ones, so the checks cover the maximum as well as the
    // current health.
    player->SettingHealth(3, 40);
    house->SettingHealth(5, 50);
    Spawn::TotalTimer = 1234;
    Tap(KeyCode::Backspace);
    EXPECT_EQ(player->Health, 100.f);
    EXPECT_EQ(player->currentHealth, 100.f);
    EXPECT_EQ(house->Health, 200);
    EXPECT_EQ(house->currentHealth, 200.f);
    EXPECT_EQ(Spawn::TotalTimer, 0.0);
}

// ---- opening and closing -----------------------------------------------------------------------

TEST_F(DebugScriptTest, RightControlOpensAndClosesTheConsoleAndFreezesTime) {
    GameManager::DebugMode = true;
    Tap(KeyCode::RightControl);
    EXPECT_TRUE(ConsoleShown());
    EXPECT_TRUE(DebugScript::DebugUIActive);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    // Just one blip so far, although two more frames have run: the second one is still waiting.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{Sfx(sfx::DebugBlip)}));

    // With the pause menu's speed-up on, closing the console must return to its target speed of 3,
    // not to 1.
    Pause::Speed = true;
    Pause::TargetSpeed = 3;
    Tap(KeyCode::RightControl);
    EXPECT_FALSE(ConsoleShown());
    EXPECT_FALSE(DebugScript::DebugUIActive);
    EXPECT_EQ(engine::Time::timeScale(), 3.f);
    Tap(KeyCode::RightControl);
    EXPECT_TRUE(ConsoleShown());
    Tap(KeyCode::RightControl);
    // Changed while the console is closed, so the next opening and closing picks it up.
    // TargetSpeed is still 3, yet time returns to 1: the Speed flag decides.
    Pause::Speed = false;
    Tap(KeyCode::RightControl);
    EXPECT_TRUE(ConsoleShown());
    Tap(KeyCode::RightControl);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

// The blip that follows the opening waits in scaled time, so it sounds only once time runs again.
TEST_F(DebugScriptTest, TheDelayedBlipWaitsForTimeToRun) {
    OpenConsole();
    // Removes the blip of the opening itself, so any sound found later is the delayed one.
    audio().Clear();
    // A full second of frames passes with the time scale at 0, and the wait must not advance.
    Run(1.f);
    EXPECT_TRUE(audio().played().empty());
    debug->OnDebugButtonCilck();  // closes without a blip of its own
    const double closedAt = world.clock().time;
    EXPECT_TRUE(audio().played().empty());
    Run(0.5f);
    ASSERT_FALSE(audio().played().empty());
    EXPECT_EQ(audio().played()[0].clip, Sfx(sfx::DebugBlip));
    // Nearly the whole wait is still left at closing, so none of it was used up while time stood
    // still.
    EXPECT_GE(audio().played()[0].time, closedAt + 0.09);
}

TEST_F(DebugScriptTest, RightControlWhileThePauseMenuIsPausedDoesNothing) {
    GameManager::DebugMode = true;
    // Set directly, without opening the pause menu, so only the flag is under test. The key must
    // leave the window, the static flag and the component's own state alike.
    Pause::isPause = true;
    Tap(KeyCode::RightControl);
    EXPECT_FALSE(ConsoleShown());
    EXPECT_FALSE(DebugScript::DebugUIActive);
    EXPECT_FALSE(debug->debugUIVisible());
}

TEST_F(DebugScriptTest, AWindowWithoutAnEnabledImageFlipsTheStateButStaysHidden) {
    SceneObject* window = Find(kWindow);
    ASSERT_NE(window, nullptr);
    // Disables just the image component; the window object itself stays in place.
    window->GetComponent<engine::Image>()->SetEnabled(false);
    GameManager::DebugMode = true;
    Tap(KeyCode::RightControl);
    // The logical state and the visible state part here: the component counts as open and time is
    // frozen, while the console object stays inactive. Code that asks whether the console is open
    // gets a different answer from each.
    EXPECT_TRUE(debug->debugUIVisible());
    EXPECT_FALSE(ConsoleShown());
    EXPECT_TRUE(DebugScript::DebugUIActive);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

TEST_F(DebugScriptTest, ThePauseMenuDoesNotResumeUnderTheOpenConsole) {
    OpenConsole();
    // Leaving the pause menu would otherwise set time running; while the console is open the scale
    // must remain 0.
    GameManager::instance->pauseScript->Back();
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

// ---- the real console, as a player uses it ----------------------------------------------------

TEST_F(DebugScriptTest, APlayerTypesCommandsIntoTheConsoleAndSubmitsByButtonAndByReturn) {
    Tap(KeyCode::F1);
    ASSERT_TRUE(GameManager::DebugMode);
    Tap(KeyCode::RightControl);
    ASSERT_TRUE(ConsoleShown());

    // Time is frozen at this point, so this also shows that clicks and typing do not depend on
    // scaled time.
    ClickAt(Find(std::string(kWindow) + "/DebugInputField"));
    ASSERT_TRUE(field->isFocused());
    Type("Mc");
    EXPECT_EQ(field->text(), "Mc");
    ClickAt(Find(std::string(kWindow) + "/SubmitButton"));
    EXPECT_FALSE(ConsoleShown());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(field->text(), "");
    // One frame after the submission, so the head is counted in a scene that has moved on with
    // time running again.
    Frame();
    EXPECT_EQ(world.FindComponents<CreeperHead>().size(), 1u);

    // Again with the keep-text box ticked, submitted by Return.
    Tap(KeyCode::RightControl);
    ASSERT_TRUE(ConsoleShown());
    ClickAt(Find(std::string(kWindow) + "/KeepTextToggle"));
    EXPECT_TRUE(Find(std::string(kWindow) + "/KeepTextToggle")->GetComponent<engine::Toggle>()->isOn());
    // The click on the box went elsewhere, so the field needs its own click before it can take
    // text.
    ClickAt(Find(std::string(kWindow) + "/DebugInputField"));
    ASSERT_TRUE(field->isFocused());
    // The first command was cleared on submission, so the field now holds exactly "spm 3" and not
    // "Mcspm 3".
    Type("spm 3");
    Tap(KeyCode::Return);
    EXPECT_EQ(Plant::maxCount, 3);
    EXPECT_FALSE(ConsoleShown());
    EXPECT_FALSE(DebugScript::DebugUIActive);
    EXPECT_EQ(field->text(), "spm 3");
}

// Editing keys typed into the console edit the command and are not debug keys meanwhile; the
// console's own key still closes it.
TEST_F(DebugScriptTest, EditingKeysInTheConsoleFieldAreNotDebugKeys) {
    OpenConsole();
    ClickAt(Find(std::string(kWindow) + "/DebugInputField"));
    ASSERT_TRUE(field->isFocused());
    // Starting values that the debug keys would visibly change: Backspace would set the clock to 0
    // and restore the health, and Left Control would add 100 sun.
    GameManager::Sun = 10;
    Spawn::TotalTimer = 500;
    world.FindComponent<Player>()->SettingHealth(30, 100);
    Type("AddSunn");
    // Deletes the extra letter, turning "AddSunn" into "AddSun".
    Tap(KeyCode::Backspace);
    // As a shortcut in the field this leaves the text unchanged; as a debug key Left Control would
    // raise the sun to 110.
    Tap({KeyCode::LeftControl, KeyCode::A});
    Tap(KeyCode::Tab);
    // Outside the field this would freeze the enemies, which the flag check below rules out.
    Tap(KeyCode::F3);
    EXPECT_EQ(field->text(), "AddSun");
    EXPECT_EQ(GameManager::Sun, 10u);
    EXPECT_EQ(Spawn::TotalTimer, 500.0);
    EXPECT_EQ(world.FindComponent<Player>()->currentHealth, 30.f);
    EXPECT_TRUE(GameManager::isMove_Enemy);
    // The one debug key that must still work during typing, otherwise the player could not close
    // the console with it.
    Tap(KeyCode::RightControl);
    EXPECT_FALSE(ConsoleShown());
    EXPECT_FALSE(DebugScript::DebugUIActive);
    // Closed, the keys are debug keys again.
    Tap(KeyCode::Backspace);
    EXPECT_EQ(Spawn::TotalTimer, 0.0);
}

TEST_F(DebugScriptTest, EscapeOrClickingAwayFromTheFieldDoesNotSubmit) {
    OpenConsole();
    ClickAt(Find(std::string(kWindow) + "/DebugInputField"));
    Type("AddSun");
    // Read after typing, so the comparisons below cover just the ways of leaving the field.
    uint32_t sun = GameManager::Sun;
    Tap(KeyCode::Escape);
    EXPECT_EQ(GameManager::Sun, sun);
    EXPECT_TRUE(ConsoleShown());
    // Escape ended the editing, so the field is clicked again to set up the second way of leaving
    // it, a click on the title.
    ClickAt(Find(std::string(kWindow) + "/DebugInputField"));
    Type("AddSun");
    ClickAt(Find(std::string(kWindow) + "/Title"));
    EXPECT_EQ(GameManager::Sun, sun);
    EXPECT_TRUE(ConsoleShown());
}

// The window fits the screen with its parts inside it and apart, on wide and narrow screens.
class ConsoleLayoutTest : public DebugScriptTest,
                          public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ConsoleLayoutTest, TheConsoleLaysOutInsideTheScreen) {
    const auto [width, height] = GetParam();
    // Replaces the size from SetUp before the console opens; the extra frame after opening lets
    // the layout settle at the new size.
    world.platform().screen().ReportWindow(width, height, engine::FullScreenMode::Windowed);
    OpenConsole();
    Frame();
    // The name carries its own slash, so an empty name gives the window itself.
    auto rect = [&](const std::string& name) {
        return Find(std::string(kWindow) + name)->GetComponent<engine::RectTransform>()->screenRect();
    };
    const engine::Rect window = rect("");
    EXPECT_GE(window.x, 0.f);
    EXPECT_GE(window.y, 0.f);
    EXPECT_LE(window.xMax(), static_cast<float>(width));
    EXPECT_LE(window.yMax(), static_cast<float>(height));
    const std::vector<engine::Rect> parts = {rect("/Title"), rect("/DebugInputField"), rect("/SubmitButton"),
                                             rect("/KeepTextToggle")};
    // A part may be no lower than 80 percent of 36 units scaled by the screen height: 28.8 pixels
    // at 720 and 43.2 at 1080.
    const float minHeight = 36.f * static_cast<float>(height) / 720.f * 0.8f;
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_GE(parts[i].x, window.x);
        EXPECT_LE(parts[i].xMax(), window.xMax());
        EXPECT_GE(parts[i].y, window.y);
        EXPECT_LE(parts[i].yMax(), window.yMax());
        EXPECT_GE(parts[i].height, minHeight);
        // Starting at i + 1 visits each of the six pairs once.
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const engine::Rect& a = parts[i];
            const engine::Rect& b = parts[j];
            // Two rectangles are apart if one ends before the other begins on at least one axis.
            // Touching edges count as apart.
            bool apart = a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
            EXPECT_TRUE(apart) << i << " " << j;
        }
    }
}

// Every label of the window, the Chinese ones included, fits on one line inside its rectangle.
TEST_F(DebugScriptTest, TheConsoleLabelsFitTheirRectangles) {
    OpenConsole();
    Frame();
    const engine::TextMeasurer& measure = engine::TextMeasurer::Current();
    int labels = 0;
    for (engine::Text* text : world.FindComponents<engine::Text>()) {
        // Texts elsewhere in the scene are skipped, and so are empty ones, such as the field's own
        // text before anything is typed.
        if (!text->transform().IsChildOf(Find(kWindow)->transform()) || text->text.empty()) continue;
        ++labels;
        const engine::Rect r = text->rectTransform().rect();
        const float size = static_cast<float>(text->fontSize);
        // Measures the unwrapped width with the label's own size, style and font, so a label that
        // would need a second line fails.
        EXPECT_LE(measure.Width(text->text, size, text->bold(), text->italic(), text->font), r.width)
            << text->text;
        EXPECT_LE(measure.LineHeight(size), r.height) << text->text;
    }
    // Guards against a loop that matched nothing. A label added to the window changes this number.
    EXPECT_EQ(labels, 4);  // the title, the placeholder, the button's and the box's labels
}

// Two screens of 16:9 at different sizes, a wide one of 20:9 and a narrow one of 4:3, so both
// scaling and changes of shape are covered.
INSTANTIATE_TEST_SUITE_P(Screens, ConsoleLayoutTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2400, 1080},
                                           std::pair{1024, 768}));

}  // namespace
