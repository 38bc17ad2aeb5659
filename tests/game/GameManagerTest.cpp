/*
 * Builds small worlds in code, runs the manager's creation in them and checks what it leaves
 * behind in its static fields, on canvases and controls, and in its asset catalogues. MakeManager
 * does the creation half of a manager's start; the activation half, which sets sun and revives,
 * comes with a later world.Step. Since much of the manager's state is static and outlives a World,
 * the shared fixture resets it before and after a test. Tables of cases drive the screen and
 * activation tests, a scene builder lets the restart tests reload a battle, and temporary asset
 * folders feed the catalogue tests.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Script/GameManager.h"
#include "Script/Spawn.h"
#include "Script/UI/Card0.h"
#include "Script/UI/Modifier.h"
#include "Script/UI/Music.h"
#include "Script/UI/Pause.h"
#include "Title/Script/UI/Setting.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ClassState.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

namespace fs = std::filesystem;

// Today's local date as yyyyMMdd, worked out here on its own.
uint32_t LocalDateNumber() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Eight digits and the terminator fit easily. 5 March 2024 becomes "20240305" and then the
    // number 20240305, which is well inside 32 bits.
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return static_cast<uint32_t>(std::stoul(text));
}

// A manager built the way a scene builds it: designer fields first, then creation.
GameManager& MakeManager(World& world, const std::function<void(GameManager&)>& setup = {}) {
    // An unbuilt object holds its creation back, so setup can still fill fields such as
    // isVideoMode and canvas that creation reads. Set any later, they would miss the pass that
    // uses them.
    SceneObject& g = world.CreateUnbuilt("GameManager");
    auto& gm = g.AddComponent<GameManager>();
    if (setup) setup(gm);
    // This runs creation but not activation. A test that looks at starting sun or revives has to
    // step the world afterwards.
    world.RunCreation(g);
    return gm;
}

// A folder of assets made for one test and removed after it.
class TempAssets {
public:
    TempAssets() {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // folders within one process apart.
        static int counter = 0;
        root_ = fs::temp_directory_path() /
                ("gm-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(root_);
    }
    ~TempAssets() {
        // With an error code, a failed removal is reported here instead of thrown. An exception
        // leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void Write(const std::string& relative, const std::string& text) const {
        fs::path p = root_ / relative;
        // A file stream does not create folders, and keys such as "Armor/Cone" need nested ones.
        fs::create_directories(p.parent_path());
        // Binary mode writes the bytes unchanged. The stream is a temporary, so it is flushed and
        // closed by the end of this statement and the file is complete when Write returns.
        std::ofstream(p, std::ios::binary) << text;
    }
    // The part of a PNG the asset database reads: signature and IHDR.
    void WritePng(const std::string& relative) const {
        const unsigned char head[33] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,
                                        13,   'I', 'H', 'D', 'R',  0,    0,    0,    4, 0, 0,
                                        0,    4,   8,   6,   0,    0,    0,    0,    0, 0, 0};
        // The length is passed explicitly because the header contains zero bytes; a string built
        // from the pointer alone would stop at the first of them.
        Write(relative, std::string(reinterpret_cast<const char*>(head), sizeof head));
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// Base for the tests that need a world. GoogleTest constructs a new fixture for each test, so the
// World is new each time, while static game state is not and has to be reset by hand.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears static state that a test elsewhere in the same process may have left, before this
        // test makes its first manager.
        engine::ClassState::ResetAll();
        Spawn::SetTotalTimer(0);
    }
    // TearDown runs before the fixture's members are destroyed, so the manager's statics are reset
    // while the World still exists.
    void TearDown() override { GameManager::ResetClassState(); }
    World world;
};

// ---- screen shape -------------------------------------------------------------------------------

struct RatioCase {
    int width, height;
    float ratio;
};

// Needs no World, since the rounding is a static function of two integers.
class RoundedRatioTest : public ::testing::TestWithParam<RatioCase> {};

// The ratio is rounded to a whole number of tenths, and a tie goes to the even one. 1920x1080
// gives 17.78 tenths, so 18 and 1.8; 1000x800 gives exactly 12.5, which goes to 12 and not 13.
TEST_P(RoundedRatioTest, RoundsTenthsHalfToEven) {
    const RatioCase& c = GetParam();
    EXPECT_FLOAT_EQ(GameManager::RoundedScreenRatio(c.width, c.height), c.ratio)
        << c.width << "x" << c.height;
}

// The four ties cover both directions, two going up and two going down, so plain half-up rounding
// would fail at 12.5 and 16.5. The last case is a portrait screen: 5.625 tenths become 6, or 0.6.
INSTANTIATE_TEST_SUITE_P(Screens, RoundedRatioTest,
                         ::testing::Values(RatioCase{1920, 1080, 1.8f}, RatioCase{1024, 768, 1.3f},
                                           RatioCase{1000, 800, 1.2f},   // 12.5 goes down to 12
                                           RatioCase{1350, 1000, 1.4f},  // 13.5 goes up to 14
                                           RatioCase{1750, 1000, 1.8f},  // 17.5 goes up to 18
                                           RatioCase{1650, 1000, 1.6f},  // 16.5 goes down to 16
                                           RatioCase{2340, 1080, 2.2f}, RatioCase{2520, 1080, 2.3f},
                                           RatioCase{1080, 1920, 0.6f}));

// What a row leaves on the scaler and the six named controls; empty means the scene's value.
struct ScreenRow {
    // Also used as the suffix of the generated test name, so it must be unique in the table and
    // hold only letters, digits and underscores.
    const char* name;
    int width, height;
    std::optional<Vec2> reference;
    // Empty and zero differ here: 0 means the row sets the match to zero, while empty means the
    // scene's 0.77 must still be there.
    std::optional<float> match;
    // Entries left out of an initializer are empty, so a row that lists one position also checks
    // that the other four controls stay put.
    std::array<std::optional<Vec2>, 5> upper;
    std::optional<Vec2> lower;
};

// The scene's values differ from those the rows set, so a scaler left alone can be told from one
// that was changed.
constexpr Vec2 kSceneReference{1920, 1080};
constexpr float kSceneMatch = 0.77f;
// Gives each control its own starting place, for example (13, -23) for control 3, so swapped
// controls or an unwanted move show up as a wrong position.
Vec2 ScenePosition(int control) {
    return {10.f + static_cast<float>(control), -20.f - static_cast<float>(control)};
}

// A screen canvas with a scaler and five upper plus one lower control, built like a scene.
struct ControlScene {
    SceneObject* canvasObject = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    std::vector<SceneObject*> upper, lower;

    // Leaves the objects unbuilt, so a test can choose whether the canvas or the manager is
    // created first. The counts can be lowered to try lists shorter than a row expects.
    ControlScene(World& world, size_t upperCount = 5, size_t lowerCount = 1) {
        canvasObject = &world.CreateUnbuilt("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        canvasObject->AddComponent<engine::Canvas>();
        scaler = &canvasObject->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = kSceneReference;
        scaler->matchWidthOrHeight = kSceneMatch;
        // One index runs through both lists, so with the default counts the lower control is
        // number 5 and starts at (15, -25).
        for (size_t i = 0; i < upperCount + lowerCount; ++i) {
            SceneObject& c = world.CreateUnbuilt("Control" + std::to_string(i));
            c.transform().SetParent(&canvasObject->transform(), false);
            auto& rect = c.AddComponent<engine::RectTransform>();
            rect.SetAnchoredPosition(ScenePosition(static_cast<int>(i)));
            (i < upperCount ? upper : lower).push_back(&c);
        }
    }
    // Meant for MakeManager's setup step, as the lists have to be filled before creation. It
    // appends, so slots a test added earlier stay in front.
    void Wire(GameManager& gm) const {
        gm.canvas.push_back(canvasObject->GetComponent<engine::Canvas>());
        for (SceneObject* g : upper) gm.UpperControls.emplace_back(g);
        for (SceneObject* g : lower) gm.LowerControls.emplace_back(g);
    }
};

// Call this before MakeManager: the manager chooses its row from the screen size during creation.
void SetScreen(World& world, int width, int height) {
    world.platform().screen().ReportWindow(width, height, engine::FullScreenMode::Windowed);
}

class ScreenRowTest : public GameManagerTest, public ::testing::WithParamInterface<ScreenRow> {};

// Each case runs the same steps, and only the screen size and the expected values change. The step
// after creation gives the layout a chance to overwrite what the manager set, which must not
// happen.
TEST_P(ScreenRowTest, ScalerAndControlsFollowTheRow) {
    const ScreenRow& row = GetParam();
    SetScreen(world, row.width, row.height);
    ControlScene scene(world);
    // The manager comes first in the scene, so it moves controls the toolkit has not laid out yet.
    MakeManager(world, [&](GameManager& gm) { scene.Wire(gm); });
    world.RunCreation(*scene.canvasObject);
    world.Step(0.016f);

    // An empty expectation falls back to the scene's value, so the same two checks cover rows that
    // change the scaler and rows that leave it alone.
    EXPECT_EQ(scene.scaler->referenceResolution, row.reference.value_or(kSceneReference));
    EXPECT_FLOAT_EQ(scene.scaler->matchWidthOrHeight, row.match.value_or(kSceneMatch));
    // Compares the transform and the anchored position with the same point, because a move written
    // to just one of them could be lost or undone at the next layout.
    auto check = [](SceneObject* control, std::optional<Vec2> expected, int sceneIndex, const char* which) {
        Vec2 want = expected.value_or(ScenePosition(sceneIndex));
        auto* rect = control->GetComponent<engine::RectTransform>();
        rect->SyncChain();
        EXPECT_EQ(Vec2(control->transform().localPosition()), want) << which << " " << sceneIndex;
        EXPECT_EQ(rect->anchoredPosition(), want) << which << " " << sceneIndex;
        // Rows give two-dimensional positions, so depth has to stay at zero.
        EXPECT_EQ(control->transform().localPosition().z, 0.f);
    };
    for (int i = 0; i < 5; ++i)
        check(scene.upper[static_cast<size_t>(i)], row.upper[static_cast<size_t>(i)], i, "upper");
    // The lower control's fallback index is 5 because its scene position was numbered after the
    // five upper ones.
    check(scene.lower[0], row.lower, 5, "lower");
}

// Five empty entries, meaning that all the upper controls are expected at their scene positions.
const std::array<std::optional<Vec2>, 5> kNoMoves{};

// Rows are chosen by the rounded ratio, so different screens can share one: 2340x1080 and
// 2400x1080 both round to 2.2 and get a match of 0.45, and 1350x1000 ties upward to 1.4 and gets
// the same values as 1400x1000. 2520x1080 rounds to 2.3 and 1000x800 to 1.2; for these two
// everything is expected to stay as the scene set it.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScreenRowTest,
    ::testing::Values(
        ScreenRow{"r16x9", 1920, 1080, {}, 0.f, kNoMoves, {}},
        ScreenRow{"r18x9", 2160, 1080, {}, 0.3f, kNoMoves, {}},
        ScreenRow{"r4x3",
                  1024,
                  768,
                  Vec2{600, 600},
                  0.5f,
                  {Vec2{310, 180}, Vec2{-120, 222}, Vec2{310, 240}, Vec2{296, 210}, Vec2{324, 210}},
                  Vec2{225, -245}},
        ScreenRow{"r14",
                  1400,
                  1000,
                  Vec2{600, 600},
                  0.42f,
                  {Vec2{310, 163.5f}, Vec2{-120, 210}, Vec2{310, 220}, Vec2{296, 192}, Vec2{324, 192}},
                  Vec2{225, -225}},
        ScreenRow{"r14halfway",
                  1350,
                  1000,
                  Vec2{600, 600},
                  0.42f,
                  {Vec2{310, 163.5f}, Vec2{-120, 210}, Vec2{310, 220}, Vec2{296, 192}, Vec2{324, 192}},
                  Vec2{225, -225}},
        ScreenRow{"r3x2", 1440, 960, Vec2{600, 600}, 0.35f, {Vec2{320, 153.5f}}, Vec2{225, -215.5f}},
        ScreenRow{"r16x10", 1280, 800, Vec2{600, 600}, 0.4f, {Vec2{320, 153.5f}}, Vec2{240, -215}},
        ScreenRow{"r19_5x9", 2340, 1080, {}, 0.45f, kNoMoves, {}},
        ScreenRow{"r20x9", 2400, 1080, {}, 0.45f, kNoMoves, {}},
        ScreenRow{"r3", 3000, 1000, {}, 0.65f, kNoMoves, {}},
        ScreenRow{"r21x9", 2520, 1080, {}, {}, kNoMoves, {}},
        ScreenRow{"r12halfway", 1000, 800, {}, {}, kNoMoves, {}}),
    [](const ::testing::TestParamInfo<ScreenRow>& p) { return std::string(p.param.name); });

// Covers the opposite creation order to the row tests: here the controls already have a layout
// when the manager moves them, and the move has to reach the rectangle that is really drawn.
TEST_F(GameManagerTest, MovedControlIsDrawnWhereTheRowPutsIt) {
    SetScreen(world, 1024, 768);
    ControlScene scene(world);
    world.RunCreation(*scene.canvasObject);  // this time the toolkit laid the controls out first
    world.Step(0.016f);
    MakeManager(world, [&](GameManager& gm) { scene.Wire(gm); });
    auto* rect = scene.upper[0]->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->anchoredPosition(), (Vec2{310, 180}));  // already, for components created after it
    world.Step(0.016f);

    // Anchored positions are in canvas units, so the offset is multiplied by the canvas scale
    // before it is added to the screen's centre, which is (512, 384) on a 1024x768 screen.
    float s = scene.scaler->ScaleFor({1024, 768});
    Vec2 centre = rect->screenRect().center();
    EXPECT_NEAR(centre.x, 512 + 310 * s, 1e-3);
    EXPECT_NEAR(centre.y, 384 + 180 * s, 1e-3);
    // Laying out again must not pull the control back to its old place.
    EXPECT_EQ(rect->anchoredPosition(), (Vec2{310, 180}));
}

TEST_F(GameManagerTest, CanvasWithoutScalerIsSkippedAndShortControlListsAreTolerated) {
    SetScreen(world, 1024, 768);
    // The row for 1024x768 places five upper controls and one lower one, but this scene has two
    // and none, so the manager must stop at the end of each list.
    ControlScene scene(world, 2, 0);
    SceneObject& bare = world.CreateUnbuilt("BareCanvas");
    bare.AddComponent<engine::RectTransform>();
    auto& bareCanvas = bare.AddComponent<engine::Canvas>();
    MakeManager(world, [&](GameManager& gm) {
        // The empty slot and the canvas without a scaler come before the real canvas. If the
        // manager gave up at either one, the real scaler would keep 0.77 and the check for 0.5
        // below would fail.
        gm.canvas.emplace_back();  // an empty slot
        gm.canvas.emplace_back(&bareCanvas);
        scene.Wire(gm);
    });
    world.RunCreation(*scene.canvasObject);
    world.RunCreation(bare);
    world.Step(0.016f);

    // The manager must pass over a canvas without a scaler and not add one to it.
    EXPECT_EQ(bare.GetComponent<engine::CanvasScaler>(), nullptr);
    EXPECT_FLOAT_EQ(scene.scaler->matchWidthOrHeight, 0.5f);
    EXPECT_EQ(Vec2(scene.upper[0]->transform().localPosition()), (Vec2{310, 180}));
    EXPECT_EQ(Vec2(scene.upper[1]->transform().localPosition()), (Vec2{-120, 222}));
}

// ---- platform -----------------------------------------------------------------------------------

TEST_F(GameManagerTest, AndroidAsksForHundredTwentyFramesAndKeepsTouchControls) {
    // The platform is set before the manager is made, because creation decides the frame rate and
    // the touch controls; no step follows here.
    world.platform().SetPlatform(engine::PlatformKind::Android);
    SceneObject& touch = world.CreateObject("Joystick");
    MakeManager(world, [&](GameManager& gm) { gm.AndroidControls.emplace_back(&touch); });
    EXPECT_EQ(world.platform().targetFrameRate(), 120);
    EXPECT_TRUE(touch.activeSelf());
}

TEST_F(GameManagerTest, DesktopHidesTouchControlsAndLeavesTheFrameRate) {
    world.platform().SetPlatform(engine::PlatformKind::Linux);
    SceneObject& a = world.CreateObject("Joystick");
    SceneObject& b = world.CreateObject("FireButton");
    MakeManager(world, [&](GameManager& gm) {
        gm.AndroidControls.emplace_back(&a);
        // An empty slot between two real ones shows that the loop goes on past it, as the second
        // button must be hidden too.
        gm.AndroidControls.emplace_back();
        gm.AndroidControls.emplace_back(&b);
    });
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    // On desktop the manager requests no frame rate, so the platform still reports -1.
    EXPECT_EQ(world.platform().targetFrameRate(), -1);
}

// ---- creation and activation --------------------------------------------------------------------

TEST_F(GameManagerTest, CreationCopiesVideoModeResetsStateAndSurvivesLoads) {
    // Starts from Dead so that finding Playing afterwards proves creation reset it. There is no
    // step in this test, so everything checked below is the work of creation alone.
    GameManager::gameState = GameManager::GameStateType::Dead;
    GameManager& gm = MakeManager(world, [](GameManager& m) { m.isVideoMode = true; });
    EXPECT_TRUE(GameManager::VideoMode);
    EXPECT_EQ(GameManager::gameState, GameManager::GameStateType::Playing);
    EXPECT_EQ(GameManager::instance.get(), &gm);
    // The object now belongs to the scene for survivors, which is what carries it through a scene
    // load.
    EXPECT_EQ(gm.sceneObject().scene(), engine::kSurvivorScene);
}

// One combination of modes with the sun and revives expected after activation. When expectDate is
// set, the sun field is ignored.
struct ActivationCase {
    const char* name;
    bool debug, video;
    uint32_t revivesBefore;
    bool expectDate;
    uint32_t sun;  // when not the date
    uint32_t revivesAfter;
};

class ActivationTest : public GameManagerTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTest, SetsStartingSunAndRevives) {
    const ActivationCase& c = GetParam();
    // Debug mode is set directly on the class, while video mode goes through the designer field
    // that creation copies to its static.
    GameManager::DebugMode = c.debug;
    // None of the modes produces 777, so a sun value that activation failed to set is noticed.
    GameManager::Sun = 777;
    GameManager::reviveCount = c.revivesBefore;
    // The date is taken on both sides of the activation, and either is accepted, so the test still
    // passes if midnight falls in between.
    uint32_t before = LocalDateNumber();
    MakeManager(world, [&](GameManager& gm) { gm.isVideoMode = c.video; });
    world.Step(0.016f);
    uint32_t after = LocalDateNumber();
    if (c.expectDate) {
        EXPECT_TRUE(GameManager::Sun == before || GameManager::Sun == after) << GameManager::Sun;
        EXPECT_GT(GameManager::Sun, 20000101u);
    } else {
        EXPECT_EQ(GameManager::Sun, c.sun);
    }
    EXPECT_EQ(GameManager::reviveCount, c.revivesAfter);
}

// Debug mode gives 10000 sun and adds three revives, so 2 become 5. Video mode sets the sun to the
// date and drops the revives to 0. With both on, debug wins: 1 revive becomes 4 and the sun is
// 10000. With neither, the sun starts at 0 and the revives are kept.
INSTANTIATE_TEST_SUITE_P(
    Modes, ActivationTest,
    ::testing::Values(ActivationCase{"plain", false, false, 2, false, 0, 2},
                      ActivationCase{"debug", true, false, 2, false, 10000, 5},
                      ActivationCase{"video", false, true, 2, true, 0, 0},
                      ActivationCase{"debugWinsOverVideo", true, true, 1, false, 10000, 4}),
    [](const ::testing::TestParamInfo<ActivationCase>& p) { return std::string(p.param.name); });

TEST_F(GameManagerTest, DuplicateFromASceneReloadDestroysItselfAndLeavesTheGameAlone) {
    GameManager& first = MakeManager(world);
    // Lets the first manager activate before the sun is set. Activation in plain mode zeroes the
    // sun, so the 500 would be lost if it ran later, and a second activation would be noticed in
    // the same way.
    world.Step(0.016f);
    GameManager::Sun = 500;
    engine::Handle<GameManager> firstHandle(&first);

    GameManager& second = MakeManager(world);
    // A handle becomes empty when its object is destroyed, so the test can ask about the duplicate
    // without touching a dangling reference.
    engine::Handle<GameManager> secondHandle(&second);
    world.Step(0.016f);

    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(firstHandle.get(), &first);
    EXPECT_EQ(GameManager::instance.get(), &first);
    EXPECT_EQ(world.CountOfType<GameManager>(), 1u);
    EXPECT_EQ(GameManager::Sun, 500u);  // the duplicate's activation never ran
}

// Both objects exist before either is created, unlike a reload, where the first is already
// running. The test does not say which one stays, just that one does and that both ways of
// reaching it agree.
TEST_F(GameManagerTest, TwoManagersInOneSceneLeaveExactlyOne) {
    SceneObject& a = world.CreateUnbuilt("ManagerA");
    a.AddComponent<GameManager>();
    SceneObject& b = world.CreateUnbuilt("ManagerB");
    b.AddComponent<GameManager>();
    world.RunCreation(a);
    world.RunCreation(b);
    world.Step(0.016f);
    world.Step(0.016f);

    ASSERT_EQ(world.CountOfType<GameManager>(), 1u);
    GameManager* survivor = world.FindComponent<GameManager>();
    EXPECT_EQ(GameManager::instance.get(), survivor);
    EXPECT_EQ(GameManager::Instance(), survivor);
}

TEST_F(GameManagerTest, LooksUpTheMenuComponentsAndToleratesMissingOnes) {
    SceneObject& ui = world.CreateObject("UI");
    auto& pause = ui.AddComponent<Pause>();
    auto& music = ui.AddComponent<Music>();
    // Lookups happen during creation, so components already in the world are found at once, and
    // those that are absent leave empty handles without stopping creation.
    GameManager& gm = MakeManager(world);
    EXPECT_EQ(gm.pauseScript.get(), &pause);
    EXPECT_EQ(gm.MusicScript.get(), &music);
    EXPECT_FALSE(gm.card0Script);
    EXPECT_FALSE(gm.SpawnScript);
    EXPECT_FALSE(gm.ModifierScript);

    SceneObject& more = world.CreateObject("More");
    auto& card = more.AddComponent<Card0>();
    auto& modifier = more.AddComponent<Modifier>();
    world.Step(0.016f);
    GameManager& later = MakeManager(world);  // a duplicate still does its lookups before it goes
    // Read before any further step, because the duplicate is destroyed during the next one and the
    // reference would then dangle.
    EXPECT_EQ(later.card0Script.get(), &card);
    EXPECT_EQ(later.ModifierScript.get(), &modifier);
}

TEST_F(GameManagerTest, InstanceFindsTheManagerAndFindsAgainAfterItIsGone) {
    EXPECT_EQ(GameManager::Instance(), nullptr);
    GameManager& gm = MakeManager(world);
    GameManager::instance.reset();  // Instance keeps its own cache, apart from `instance`
    EXPECT_EQ(GameManager::Instance(), &gm);
    // Destruction takes effect during the following step, not at this call. After it, the cached
    // manager must count as gone and a new search must be made.
    engine::Destroy(&gm.sceneObject());
    world.Step(0.016f);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    GameManager& next = MakeManager(world);
    EXPECT_EQ(GameManager::Instance(), &next);
}

// ---- quick restart ------------------------------------------------------------------------------

class QuickRestartTest : public GameManagerTest {
protected:
    // Starts each restart test in a battle that is already running. The manager comes from the
    // scene builder, so a reload makes a new one in the same way.
    void SetUp() override {
        GameManagerTest::SetUp();
        world.SetBuildScenes({"Title", "SampleScene"});
        world.SetSceneBuilder([this](World& w, const std::string& name) {
            // Counted for any scene name, so builds is 1 when a test starts and a single restart
            // brings it to 2.
            ++builds;
            if (name != "SampleScene") return false;
            MakeManager(w);
            w.CreateObject("Field");
            return true;
        });
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
        // Runs the first manager's activation now, so it cannot overwrite values a test sets
        // before restarting.
        world.Step(0.016f);
    }
    int builds = 0;
};

// A restart works in stages: the statics are cleared inside the call, the scene is rebuilt at the
// end of the frame, and the new manager activates in the frame after. The checks follow that
// order.
TEST_F(QuickRestartTest, KeepsSpendAndRevivesZeroesTheRestAndReloadsTheBattle) {
    GameManager* old = GameManager::instance.get();
    ASSERT_NE(old, nullptr);
    engine::Handle<GameManager> oldHandle(old);
    GameManager::Sun = 900;
    // Larger than a signed 32-bit integer can hold (2147483647), so the total would be damaged if
    // it passed through a narrower type on the way.
    GameManager::Spend = 4200000000LL;
    GameManager::reviveCount = 2;
    GameManager::BulletDamage = -300.f;
    Spawn::SetTotalTimer(123.5);

    old->QuickRestart();
    EXPECT_EQ(Spawn::TotalTimer, 0.0);
    EXPECT_EQ(GameManager::Sun, 0u);
    EXPECT_EQ(GameManager::BulletDamage, 0.f);
    world.Step(0.016f);  // end of frame: the old objects go, then the battle scene is built again
    // A non-zero value placed between the rebuild and the activation. Finding 0 later shows that
    // the new manager's activation cleared it, and not just the restart call.
    GameManager::Sun = 5;
    world.Step(0.016f);  // the new manager's activation

    EXPECT_EQ(builds, 2);
    EXPECT_EQ(world.activeScene().name, "SampleScene");
    EXPECT_EQ(world.activeScene().buildIndex, 1);
    EXPECT_FALSE(oldHandle);
    ASSERT_EQ(world.CountOfType<GameManager>(), 1u);
    GameManager* fresh = world.FindComponent<GameManager>();
    EXPECT_EQ(GameManager::instance.get(), fresh);
    EXPECT_EQ(GameManager::Instance(), fresh);
    EXPECT_EQ(GameManager::Sun, 0u);
    // Spend and revives are static and left out of the clearing, so they carry over to the new
    // battle.
    EXPECT_EQ(GameManager::Spend, 4200000000LL);
    EXPECT_EQ(GameManager::reviveCount, 2u);
    EXPECT_NE(world.Find("Field"), nullptr);
}

// Covers two shapes of survivor: a bare object whose component sits on a child, and an object with
// a component of its own. A search that looked for components on the marked object alone would
// miss the first.
TEST_F(QuickRestartTest, RemovesEveryObjectMarkedToSurviveLoads) {
    SceneObject& keeper = world.CreateObject("Keeper");
    SceneObject& child = world.CreateObject("KeeperChild");
    child.transform().SetParent(&keeper.transform());
    child.AddComponent<Music>();
    engine::SurviveSceneLoads(&keeper);
    SceneObject& withComponent = world.CreateObject("Survivor");
    withComponent.AddComponent<Pause>();
    engine::SurviveSceneLoads(&withComponent);
    engine::Handle<SceneObject> keeperHandle(&keeper), survivorHandle(&withComponent);

    GameManager::instance->QuickRestart();
    world.Step(0.016f);
    EXPECT_FALSE(keeperHandle);
    EXPECT_FALSE(survivorHandle);
    // The old manager was itself a survivor, so a count of one means that it was removed and the
    // rebuilt scene added its own.
    EXPECT_EQ(world.CountOfType<GameManager>(), 1u);
}

// Each restart leads to one debug activation, which adds three revives: 0, then 3, then 6. The sun
// is set rather than added to, so it stays at 10000.
TEST_F(QuickRestartTest, DebugRevivesAccumulateOverRestarts) {
    GameManager::DebugMode = true;
    GameManager::reviveCount = 0;
    for (int i = 0; i < 2; ++i) {
        // The instance is read again on each pass, since the manager from the previous pass has
        // been destroyed.
        GameManager::instance->QuickRestart();
        // The first step rebuilds the scene and the second activates the new manager; with one
        // step the revives of that pass would not be counted yet.
        world.Step(0.016f);
        world.Step(0.016f);
    }
    EXPECT_EQ(GameManager::Sun, 10000u);
    EXPECT_EQ(GameManager::reviveCount, 6u);
}

// ---- catalogues ---------------------------------------------------------------------------------

struct SlotKey {
    GameManager::TemplateCatalogue* catalogue;
    size_t slot;
    const char* key;
};

// The expected contents of the template catalogues, kept apart from the manager's own tables. The
// same list writes the files and checks the slots, so a key added to the manager needs a row here.
// Keys double as file names, with "Armor/Cone" stored as Templates/Armor/Cone.json, so spelling,
// spaces and case must match exactly.
const std::vector<SlotKey>& TemplateSlots() {
    static const std::vector<SlotKey> slots = {
        {&GameManager::Armors, 0, "Armor/Cone"},
        {&GameManager::Armors, 1, "Armor/Bucket"},
        {&GameManager::Armors, 2, "Armor/Glasses"},
        {&GameManager::Armors, 3, "Armor/Screendoor"},
        {&GameManager::Armors, 4, "Armor/Zamboni"},
        {&GameManager::Effects, 0, "Effects/Cherry Bomb Effect"},
        {&GameManager::Effects, 1, "Effects/CobCannon Popcorn Effect"},
        {&GameManager::Effects, 2, "Effects/Hammer Effect"},
        {&GameManager::Effects, 3, "Effects/LevelUp Effect"},
        {&GameManager::Effects, 4, "Effects/lightning Effect"},
        {&GameManager::Effects, 5, "Effects/SnowPea Effect"},
        {&GameManager::Effects, 6, "Effects/Vase Destroyed Effect"},
        {&GameManager::Effects, 7, "Effects/Creeper Explode Effect"},
        {&GameManager::Effects, 8, "Effects/Brain Devour Effect"},
        {&GameManager::GameObjects, 0, "Player"},
        {&GameManager::Plants, 0, "Tallnut"},
        {&GameManager::Plants, 1, "PuffShroom"},
        {&GameManager::Projectiles, 0, "Projectiles/Bullet"},
        {&GameManager::Projectiles, 1, "Projectiles/Star"},
        {&GameManager::Projectiles, 2, "Projectiles/CherryBulllet"},
        {&GameManager::Projectiles, 3, "Projectiles/SoundWave"},
        {&GameManager::Projectiles, 4, "Projectiles/SnowPea"},
        {&GameManager::Projectiles, 5, "Projectiles/VerticalSnowPea"},
        {&GameManager::Projectiles, 6, "Projectiles/CobCannon"},
        {&GameManager::Projectiles, 7, "Projectiles/BigPuff"},
        {&GameManager::Projectiles, 8, "Projectiles/MiniPuff"},
        {&GameManager::Projectiles, 9, "Projectiles/BigStar"},
        {&GameManager::Projectiles, 10, "Projectiles/Hammer"},
        {&GameManager::Projectiles, 11, "Projectiles/Diamond"},
        {&GameManager::Projectiles, 12, "Projectiles/Satellite"},
        {&GameManager::Projectiles, 13, "Projectiles/CreeperHead"},
        {&GameManager::Projectiles, 14, "Projectiles/Chomper"},
        {&GameManager::Props, 0, "Fertilizer"},
        {&GameManager::Props, 1, "Taco"},
        {&GameManager::Props, 2, "Vase"},
    };
    return slots;
}

// Adds one for each non-null slot. Comparing the total with the table shows whether slots beyond
// it were filled by mistake.
size_t FilledSlots(const GameManager::TemplateCatalogue& c) {
    size_t n = 0;
    for (const auto* t : c) n += t != nullptr;
    return n;
}

// The world has no asset database here, so this also checks that creation runs to its end without
// one.
TEST_F(GameManagerTest, WithoutAssetsEveryCatalogueStaysEmpty) {
    MakeManager(world);
    for (const SlotKey& s : TemplateSlots()) EXPECT_EQ((*s.catalogue)[s.slot], nullptr) << s.key;
    EXPECT_EQ(GameManager::Materials[0], nullptr);
    EXPECT_EQ(GameManager::Sprites[0], nullptr);
}

TEST_F(GameManagerTest, CreationLoadsEveryCatalogueSlotFromItsKey) {
    TempAssets assets;
    for (const SlotKey& s : TemplateSlots())
        assets.Write(std::string("Templates/") + s.key + ".json", "{ \"name\": \"x\" }");
    assets.Write("Materials/SunFlower/SunFlowerMaterial.json", "{ \"kind\": \"GoldGlow\" }");
    assets.WritePng("Images/Phonograph.png");
    assets.WritePng("Images/ZombieHead.png");
    assets.WritePng("Images/SteveHead.png");
    // The files are written first, then the database is handed to the world, and the manager comes
    // last because its creation does the loading.
    engine::AssetDatabase db({assets.root()});
    world.SetAssets(&db);

    MakeManager(world);
    for (const SlotKey& s : TemplateSlots()) {
        const engine::Template* t = (*s.catalogue)[s.slot];
        ASSERT_NE(t, nullptr) << s.key;
        // All the files hold the same text, so the key is what proves that a template landed in
        // the right slot.
        EXPECT_EQ(t->key(), s.key);
    }
    // Armour is indexed by its type minus one; slots past the table stay empty.
    EXPECT_EQ(GameManager::Armors[static_cast<size_t>(GameManager::ArmorType::Zamboni) - 1]->key(),
              "Armor/Zamboni");
    EXPECT_EQ(GameManager::Props[static_cast<size_t>(GameManager::PropType::Present)], nullptr);
    EXPECT_EQ(FilledSlots(GameManager::Armors), 5u);
    EXPECT_EQ(FilledSlots(GameManager::Effects), 9u);
    EXPECT_EQ(FilledSlots(GameManager::Projectiles), 15u);
    EXPECT_EQ(FilledSlots(GameManager::Props), 3u);
    ASSERT_NE(GameManager::Materials[0], nullptr);
    EXPECT_EQ(GameManager::Materials[0]->kind, engine::MaterialKind::GoldGlow);
    EXPECT_EQ(GameManager::Materials[1], nullptr);
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(GameManager::Sprites[i], nullptr) << i;
    // Compares pointers: loading the same key again must give the very sprite that the catalogue
    // holds.
    EXPECT_EQ(GameManager::Sprites[0], db.LoadSprite("Images/Phonograph"));
    EXPECT_EQ(GameManager::Sprites[3], nullptr);
}

// Uses several kinds of failure at once: files that are absent, a template cut off in the middle,
// and an image that is not a PNG. Each may empty its own slot, but the entries after it must still
// load.
TEST_F(GameManagerTest, MissingOrBrokenAssetsLeaveOnlyTheirSlotsEmpty) {
    TempAssets assets;
    for (const SlotKey& s : TemplateSlots()) {
        std::string key = s.key;
        if (key == "Tallnut") continue;                                             // missing
        std::string text = key == "Taco" ? "{ \"name\": " : "{ \"name\": \"x\" }";  // broken
        assets.Write("Templates/" + key + ".json", text);
    }
    assets.Write("Images/ZombieHead.png", "not an image");
    assets.WritePng("Images/SteveHead.png");
    engine::AssetDatabase db({assets.root()});
    world.SetAssets(&db);

    GameManager::Plants[0] = GameManager::Projectiles[0];  // a stale slot from an earlier load
    MakeManager(world);
    EXPECT_EQ(GameManager::Plants[0], nullptr);
    // The neighbours of the failed entries are checked because a loader that stopped at the first
    // failure would leave them empty.
    EXPECT_NE(GameManager::Plants[1], nullptr);
    EXPECT_EQ(GameManager::Props[1], nullptr);
    EXPECT_NE(GameManager::Props[2], nullptr);
    EXPECT_EQ(GameManager::Materials[0], nullptr);
    EXPECT_EQ(GameManager::Sprites[0], nullptr);
    EXPECT_EQ(GameManager::Sprites[1], nullptr);
    EXPECT_NE(GameManager::Sprites[2], nullptr);
}

}  // namespace
