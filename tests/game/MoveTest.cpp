/*
 * Drives the movement component one simulated frame at a time and checks where the mover ends up
 * and what its keys set off in the sprint card, the pause menu and the music slider. Input is
 * queued first and takes effect in the next frame, so a case sets state, queues input, steps the
 * world and then compares. Much of the state is static and shared by the character and its clones,
 * which is why it is reset around each test. Expected positions are computed from the speeds read
 * after the frame and compared exactly, so the factors stand in a fixed order. The phone cases
 * replace the keys with a virtual stick.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Script/GameManager.h"
#include "Script/Player/Move.h"
#include "Script/Player/Player.h"
#include "Script/Spawn.h"
#include "Script/UI/Card0.h"
#include "Script/UI/Card9.h"
#include "Script/UI/Music.h"
#include "Script/UI/Pause.h"
#include "Script/UI/VirtualJoystick.h"
#include "SoundIds.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFactory.h"

using engine::KeyCode;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

// The default frame length in seconds; a mover at speed 3 with full deflection covers 0.3 units in
// it.
constexpr float kDt = 0.1f;

// A battle's worth of services for the movement: sprint card, pause menu, music with its volume
// slider, and the manager that finds them, plus the character.
class MoveTest : public ::testing::Test {
protected:
    // Static members outlive a test, so they are reset before and after it. The speed factor has
    // to be assigned after the reset, or the reset could undo it.
    void SetUp() override {
        engine::ClassState::ResetAll();
        // The shrink card's first tick normally sets this; most cases here run without the card.
        Move::Speedboost = 1.f;
        world.platform().SetPlatform(engine::PlatformKind::Linux);
        // The phone cases take (640, 360) as the centre of this window.
        world.platform().screen().ReportWindow(1280, 720, engine::FullScreenMode::Windowed);
        engine::Random::InitState(11);
        // The names are given in the order of sfx::kNames and the clips are handed to the manager
        // in that same order, so a sound played by index can be recognised by its name.
        for (int i = 0; i < 39; ++i) {
            auto clip = std::make_unique<engine::AudioClip>();
            clip->name = std::string(sfx::kNames[i]);
            clips.push_back(std::move(clip));
        }
    }
    void TearDown() override { engine::ClassState::ResetAll(); }

    // Cases that need the card, the pause menu or the music call this before making a mover; the
    // others run without them. The manager comes last because it looks up the services created
    // above it.
    void MakeServices() {
        card = &world.CreateObject("Card0").AddComponent<Card0>();
        pause = &world.CreateObject("Pause").AddComponent<Pause>();
        canvas = &engine::WidgetFactory::CreateCanvas(world, "Canvas", {1280, 720}, 0.f);
        volume = &engine::WidgetFactory::CreateSlider(canvas->transform(), "Volume", {}, {200, 20});
        music = &world.CreateObject("Music").AddComponent<Music>();
        music->VolumeSlider = volume;

        // The manager is created unbuilt so that its sound list can be filled before its creation
        // code runs.
        SceneObject& g = world.CreateUnbuilt("GameManager");
        auto& gm = g.AddComponent<GameManager>();
        for (auto& c : clips) gm.Sounds.push_back(c.get());
        world.RunCreation(g);
        // The manager's activation sets the starting sun; cases set theirs afterwards.
        Frame();
    }

    // The tag separates the character from a clone. Tag, position and scale are set before the
    // component is added, because the mover remembers the scale it has on activation.
    Move& MakeMover(Vec3 position, Vec3 scale = {2, 2, 1}, const std::string& tag = "Player") {
        SceneObject& g = world.CreateObject(tag == "Player" ? "Player" : "Clone");
        g.SetTag(tag);
        g.transform().SetPosition(position);
        g.transform().SetLocalScale(scale);
        return g.AddComponent<Move>();
    }

    void Frame(float dt = kDt) { world.Step(dt); }
    void Press(KeyCode key) { world.input().QueueKey(key, true); }
    void Release(KeyCode key) { world.input().QueueKey(key, false); }
    // The release is merely queued here and takes effect in the next frame. A second tap therefore
    // needs a frame in between to count as a new press.
    void Tap(KeyCode key) {
        Press(key);
        Frame();
        Release(key);
    }
    // Sets the paused state directly instead of going through the pause menu, so no menu sound
    // ends up in the list that a case compares.
    void Pause0() {
        Pause::isPause = true;
        engine::Time::SetTimeScale(0.f);
    }
    // Lists the clips played since the world was made, oldest first. The cast relies on the world
    // using the headless audio backend.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const auto& p : static_cast<engine::HeadlessAudio&>(world.audio()).played())
            out.push_back(p.clip);
        return out;
    }

    World world;
    std::vector<std::unique_ptr<engine::AudioClip>> clips;
    // These pointers are null until MakeServices has run.
    Card0* card = nullptr;
    Pause* pause = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::Slider* volume = nullptr;
    Music* music = nullptr;
};

// ---- speed bands --------------------------------------------------------------------------------

struct BandCase {
    double totalTimer;
    float xMin, xMax, yMin, yMax;
};

class MoveSpeedBandTest : public MoveTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(MoveSpeedBandTest, DrawsHorizontalThenVerticalFromTheBandOfTheClock) {
    const BandCase& c = GetParam();
    Spawn::TotalTimer = c.totalTimer;
    Move& move = MakeMover({0, 0, 0});

    // The same two draws are made here in advance, horizontal first. Seeding again lets the mover
    // start from the same point, so drawing in the other order, or an extra draw before them,
    // would give different speeds.
    engine::Random::InitState(99);
    const float wantX = engine::Random::RangeFloat(c.xMin, c.xMax);
    const float wantY = engine::Random::RangeFloat(c.yMin, c.yMax);
    engine::Random::InitState(99);
    Frame();

    EXPECT_EQ(move.speedx, wantX);
    EXPECT_EQ(move.speedy, wantY);
    EXPECT_GE(move.speedx, c.xMin);
    EXPECT_LE(move.speedx, c.xMax);
    EXPECT_GE(move.speedy, c.yMin);
    EXPECT_LE(move.speedy, c.yMax);
}

// The upper limit of a band belongs to it: 300 still draws from the first band and 300.25 from the
// second. The quarters are exact in binary, so they fall clearly past the limit.
INSTANTIATE_TEST_SUITE_P(ByClock, MoveSpeedBandTest,
                         ::testing::Values(BandCase{0.0, 1.55f, 3.55f, 2.55f, 3.55f},
                                           BandCase{300.0, 1.55f, 3.55f, 2.55f, 3.55f},
                                           BandCase{300.25, 2.55f, 4.55f, 3.55f, 4.55f},
                                           BandCase{600.0, 2.55f, 4.55f, 3.55f, 4.55f},
                                           BandCase{600.25, 2.55f, 5.55f, 4.55f, 5.55f},
                                           BandCase{2000.0, 2.55f, 5.55f, 4.55f, 5.55f},
                                           BandCase{2000.25, 3.55f, 6.55f, 5.55f, 6.55f},
                                           BandCase{5000.0, 3.55f, 6.55f, 5.55f, 6.55f},
                                           BandCase{5000.25, 4.55f, 6.55f, 6.55f, 7.55f},
                                           BandCase{1.0e7, 4.55f, 6.55f, 6.55f, 7.55f}));

// ---- field boundary -----------------------------------------------------------------------------

TEST_F(MoveTest, OutsideTheFieldIsPutOnTheBoundaryKeepingDepthWhenMovementIsOff) {
    Move& move = MakeMover({10, -6, 3});
    // With movement off no step follows the clamp, so its result can be seen alone: x 10 becomes
    // 8.31, y -6 becomes -4.32, and depth 3 stays.
    GameManager::isMove_Player = false;
    Frame();
    EXPECT_EQ(move.transform().position(), (Vec3{8.31f, -4.32f, 3}));
}

TEST_F(MoveTest, TheClampComesBeforeTheStepSoOneStepMayLeaveTheField) {
    // The start lies 0.01 and 0.02 inside the limits, so the first frame clamps nothing. The
    // slowest horizontal speed is 1.55, so one step adds at least 0.155 and crosses 8.31.
    Move& move = MakeMover({8.3f, 4.3f, 0});
    Press(KeyCode::D);
    Press(KeyCode::W);
    Frame();
    const Vec3 first = move.transform().position();
    EXPECT_EQ(first.x, 8.3f + 1.f * move.speedx * 1.f * 1.f * kDt);
    EXPECT_EQ(first.y, 4.3f + 1.f * move.speedy * 1.f * 1.f * kDt);
    EXPECT_GT(first.x, 8.31f);
    EXPECT_GT(first.y, 4.32f);

    // The keys are still held. This frame first pulls the mover back to the boundary and then
    // steps out again, so the overshoot does not build up.
    Frame();
    const Vec3 second = move.transform().position();
    EXPECT_EQ(second.x, 8.31f + move.speedx * kDt);
    EXPECT_EQ(second.y, 4.32f + move.speedy * kDt);
}

// ---- desktop axes -------------------------------------------------------------------------------

TEST_F(MoveTest, DesktopStepUsesTheRawAxesWithoutTheStickBonus) {
    Move& move = MakeMover({1, 1, 0});
    Press(KeyCode::A);
    Press(KeyCode::S);
    Frame();
    // Raw axes read full deflection on the first frame; smoothed ones would read 3 × dt.
    EXPECT_EQ(move.transform().position(),
              (Vec3{1.f + -1.f * move.speedx * kDt, 1.f + -1.f * move.speedy * kDt, 0}));
}

// The desktop step writes the position even when the axes are zero, which is how depth 5 becomes 0
// while x and y stay.
TEST_F(MoveTest, DesktopRewritesThePositionWithZeroDepthEvenWithoutInput) {
    Move& move = MakeMover({2, 3, 5});
    Frame();
    EXPECT_EQ(move.transform().position(), (Vec3{2, 3, 0}));
}

TEST_F(MoveTest, SpeedFactorOfTheShrinkCardScalesTheCharacterButNotClones) {
    // The factor is static, so both movers could see it; the clone's expected step has 1 where the
    // character's has 1.5.
    Move::Speedboost = 1.5f;
    Move& hero = MakeMover({0, 0, 0});
    Move& clone = MakeMover({0, 1, 0}, {1, 1, 1}, "PlayerClone");
    Press(KeyCode::D);
    Frame();
    EXPECT_EQ(hero.transform().position().x, 1.f * hero.speedx * 1.f * 1.5f * kDt);
    EXPECT_EQ(clone.transform().position().x, 1.f * clone.speedx * 1.f * 1.f * kDt);
}

TEST_F(MoveTest, WithoutTheShrinkCardTheCharacterStandsStill) {
    // Undoes the value set by the fixture. The factor multiplies the step, so zero holds the
    // character in place whatever its speed.
    Move::Speedboost = 0.f;
    Move& move = MakeMover({1, 1, 0});
    Press(KeyCode::D);
    Frame();
    Frame();
    EXPECT_EQ(move.transform().position(), (Vec3{1, 1, 0}));
}

TEST_F(MoveTest, TheShrinkCardsFirstTickLetsTheCharacterMoveAtNormalSize) {
    // The mover starts at scale (1, 1, 1) on purpose: the (2, 2, 1) found after the first frame
    // must then have come from the card, both in the shared original scale and on the character.
    Move::Speedboost = 0.f;
    world.CreateObject("Card9").AddComponent<Card9>();
    Move& move = MakeMover({0, 0, 0}, {1, 1, 1});
    Frame();
    EXPECT_EQ(Move::Speedboost, 1.f);
    EXPECT_EQ(Move::originalScale, (Vec3{2, 2, 1}));
    EXPECT_EQ(move.transform().localScale(), (Vec3{2, 2, 1}));

    Press(KeyCode::D);
    Frame();
    EXPECT_EQ(move.transform().position().x, move.speedx * kDt);
}

// ---- facing -------------------------------------------------------------------------------------

struct FacingCase {
    // The name becomes part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    KeyCode first, second;  // KeyCode::None: no key that frame
    bool overturned;
    Vec3 scale;
};

class MoveFacingTest : public MoveTest, public ::testing::WithParamInterface<FacingCase> {};

// One key is held per frame. Since its release is queued, the second frame sees the first key go
// up and the second go down. Width and height differ, so a mirrored x cannot be mistaken for a
// change in y.
TEST_P(MoveFacingTest, FacesTheWayOfTravelMirroringTheOriginalScale) {
    const FacingCase& c = GetParam();
    Move& move = MakeMover({0, 0, 0}, {2, 3, 1});
    for (KeyCode key : {c.first, c.second}) {
        if (key != KeyCode::None) Press(key);
        Frame();
        if (key != KeyCode::None) Release(key);
    }
    EXPECT_EQ(Move::isOverturn, c.overturned);
    EXPECT_EQ(move.transform().localScale(), c.scale);
}

// Vertical movement or no input keeps the last facing: after A the x scale stays -2 until D brings
// back 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, MoveFacingTest,
    ::testing::Values(FacingCase{"Left", KeyCode::None, KeyCode::A, true, {-2, 3, 1}},
                      FacingCase{"LeftThenRight", KeyCode::A, KeyCode::D, false, {2, 3, 1}},
                      FacingCase{"LeftThenUp", KeyCode::A, KeyCode::W, true, {-2, 3, 1}},
                      FacingCase{"LeftThenDown", KeyCode::A, KeyCode::S, true, {-2, 3, 1}},
                      FacingCase{"LeftThenNothing", KeyCode::A, KeyCode::None, true, {-2, 3, 1}},
                      FacingCase{"Up", KeyCode::None, KeyCode::W, false, {2, 3, 1}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MoveTest, TurningRestoresTheScaleFromActivationNotTheCurrentOne) {
    Move& move = MakeMover({0, 0, 0}, {2, 3, 1});
    Frame();
    move.transform().SetLocalScale({5, 5, 5});  // squashed by something else meanwhile
    Press(KeyCode::D);
    Frame();
    EXPECT_EQ(move.transform().localScale(), (Vec3{2, 3, 1}));
}

TEST_F(MoveTest, AClonesTurnUsesItsOwnScaleAndWritesTheSharedFlag) {
    // Both movers react to the same key. The character stores its scale in the static member and
    // the clone in its own, so the clone's 0.5 must not replace the shared 2.
    MakeMover({0, 0, 0}, {2, 2, 1});
    Move& clone = MakeMover({0, 2, 0}, {0.5f, 0.5f, 1}, "PlayerClone");
    Frame();
    EXPECT_EQ(clone.CloneOriginalScale, (Vec3{0.5f, 0.5f, 1}));
    EXPECT_EQ(Move::originalScale, (Vec3{2, 2, 1}));
    Press(KeyCode::A);
    Frame();
    EXPECT_TRUE(Move::isOverturn);
    EXPECT_EQ(clone.transform().localScale(), (Vec3{-0.5f, 0.5f, 1}));
}

// ---- sprint -------------------------------------------------------------------------------------

struct SprintCase {
    // Two limits decide a sprint: the mover's fixed threshold of 100 sun, and the card's own
    // price. The expected sounds tell which of them stopped it.
    const char* name;
    uint32_t sun;
    uint32_t price;
    bool pad;  // joystick button 3 instead of left Shift
    bool paused;
    bool dead;
    std::vector<std::string> sounds;
    uint32_t sunAfter;
    bool sprinting;
};

class MoveSprintKeyTest : public MoveTest, public ::testing::WithParamInterface<SprintCase> {};

TEST_P(MoveSprintKeyTest, SprintKeyReachesTheCardOnlyWithEnoughSunWhileRunning) {
    const SprintCase& c = GetParam();
    MakeServices();
    card->Price = c.price;
    MakeMover({0, 0, 0});
    Frame();
    GameManager::Sun = c.sun;
    if (c.dead) GameManager::gameState = GameManager::GameStateType::Dead;
    if (c.paused) Pause0();
    if (c.pad) {
        engine::Gamepad& pad = world.input().AddFakeGamepad();
        world.input().QueueGamepadButton(pad.index(), 3, true);
    } else {
        Press(KeyCode::LeftShift);
    }
    Frame();

    // Silence means that the key did not reach the card; a buzz means that the card was asked and
    // refused.
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(GameManager::Sun, c.sunAfter);
    EXPECT_EQ(Move::Accelerating, c.sprinting);
    EXPECT_EQ(Move::accelerationMultiplier, c.sprinting ? 2.f : 1.f);
}

// 150 sun at price 100 leaves 50. At price 200 the same sun passes the threshold but the card
// refuses it. 99 sun would cover a price of 50, yet it falls short of the threshold, so nothing is
// heard.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveSprintKeyTest,
    ::testing::Values(SprintCase{"Shift", 150, 100, false, false, false, {"card_chime"}, 50, true},
                      SprintCase{"PadButton3", 100, 100, true, false, false, {"card_chime"}, 0, true},
                      SprintCase{
                          "CardPriceAboveSun", 150, 200, false, false, false, {"refuse_buzz"}, 150, false},
                      SprintCase{"BelowFixedThreshold", 99, 50, false, false, false, {}, 99, false},
                      SprintCase{"Paused", 150, 100, false, true, false, {}, 150, false},
                      SprintCase{"AfterGameOver", 150, 100, false, false, true, {}, 150, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MoveTest, ASecondSprintKeyDuringASprintDoesNotReachTheCard) {
    MakeServices();
    MakeMover({0, 0, 0});
    GameManager::Sun = 500;
    Tap(KeyCode::LeftShift);
    // This frame lets the queued release through, so the second tap is a real new press. Just one
    // price is taken: 500 - 100 = 400.
    Frame();
    Tap(KeyCode::LeftShift);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"card_chime"}));
    EXPECT_EQ(GameManager::Sun, 400u);
    EXPECT_EQ(GameManager::Spend, 100);
}

TEST_F(MoveTest, SprintFreezesTheSpeedsAndDoublesTheStep) {
    MakeServices();
    Move& move = MakeMover({0, 0, 0});
    GameManager::Sun = 100;
    Tap(KeyCode::LeftShift);
    const float sx = move.speedx;
    const float sy = move.speedy;
    // Without a sprint the speeds are drawn again as the game runs, so unchanged values over five
    // frames show that they are frozen.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(move.speedx, sx);
    EXPECT_EQ(move.speedy, sy);

    const Vec3 before = move.transform().position();
    Press(KeyCode::D);
    Press(KeyCode::W);
    Frame();
    // The factor 2 is the sprint multiplier. At a frozen speed of 3, one frame moves the character
    // 3 * 2 * 0.1 = 0.6 units.
    EXPECT_EQ(move.transform().position(),
              (Vec3{before.x + 1.f * sx * 2.f * 1.f * kDt, before.y + 1.f * sy * 2.f * 1.f * kDt, 0}));
}

TEST_F(MoveTest, SprintEndsAfterTenSecondsOfGameTimeAndSpeedsAreDrawnAgain) {
    MakeServices();
    Move& move = MakeMover({0, 0, 0});
    GameManager::Sun = 100;
    Press(KeyCode::LeftShift);
    Frame(0.5f);  // the first half second already counts in the frame of the key
    Release(KeyCode::LeftShift);
    EXPECT_EQ(move.timer, 0.5f);
    // 0.5 from the key's frame plus 18 halves makes 9.5, still sprinting; the next half reaches 10
    // and ends it. Halves add up exactly in binary, so the timer can be compared without
    // tolerance.
    for (int i = 0; i < 18; ++i) Frame(0.5f);
    EXPECT_TRUE(Move::Accelerating);
    EXPECT_EQ(move.timer, 9.5f);
    const float frozen = move.speedx;

    Frame(0.5f);
    EXPECT_FALSE(Move::Accelerating);
    EXPECT_EQ(Move::accelerationMultiplier, 1.f);
    EXPECT_EQ(move.timer, 0.f);
    EXPECT_EQ(move.speedx, frozen);  // this tick's draw came before the sprint ended

    // A new draw might happen to repeat the frozen value, so a few frames are allowed for a
    // different one to appear.
    bool redrawn = false;
    for (int i = 0; i < 5 && !redrawn; ++i) {
        Frame(0.5f);
        redrawn = move.speedx != frozen;
    }
    EXPECT_TRUE(redrawn);
}

TEST_F(MoveTest, SprintTimeStandsStillWhilePaused) {
    MakeServices();
    Move& move = MakeMover({0, 0, 0});
    GameManager::Sun = 100;
    Tap(KeyCode::LeftShift);
    const float t = move.timer;
    Pause0();
    // 200 frames of 0.1 would be 20 seconds, twice the length of a sprint. With the time scale at
    // zero none of it may count.
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(move.timer, t);
    EXPECT_TRUE(Move::Accelerating);
}

TEST_F(MoveTest, EachSprintTickHealsTheCharacterByAFractionOfItsHealth) {
    MakeServices();
    Move& move = MakeMover({0, 0, 0});
    Player& player = move.sceneObject().AddComponent<Player>();
    // Current health differs from the maximum so the result shows which one is used: 200 / 100 *
    // 0.015 adds 0.03, while the maximum of 400 would add 0.06.
    player.Health = 400.f;
    player.currentHealth = 200.f;
    player.UltraHealth = 1000;
    Player::CurHp = 200.f;
    Player::MaxHp = 400.f;
    GameManager::Sun = 100;
    Frame();
    EXPECT_EQ(player.currentHealth, 200.f);  // no sprint, no heal

    Tap(KeyCode::LeftShift);
    EXPECT_FLOAT_EQ(player.currentHealth, 200.f + 200.f / 100.f * 0.015f);
}

// The mover has no Player beside it, so the healing must be skipped while the sprint starts and
// its timer runs as usual.
TEST_F(MoveTest, AMoverWithoutTheCharacterComponentSprintsWithoutHealing) {
    MakeServices();
    Move& clone = MakeMover({0, 0, 0}, {1, 1, 1}, "PlayerClone");
    GameManager::Sun = 100;
    Tap(KeyCode::LeftShift);
    EXPECT_TRUE(Move::Accelerating);
    EXPECT_EQ(clone.timer, kDt);
}

// ---- speed key and health for sun --------------------------------------------------------------

TEST_F(MoveTest, SpeedKeyTogglesFastForwardWhileRunningEvenWithMovementOff) {
    MakeServices();
    MakeMover({0, 0, 0});
    GameManager::isMove_Player = false;  // the keys come before the movement switch
    // The first press switches fast-forward on, and the pad's button 2 then switches it off, so
    // both inputs act on the same flag.
    Tap(KeyCode::LeftControl);
    EXPECT_TRUE(Pause::Speed);
    engine::Gamepad& pad = world.input().AddFakeGamepad();
    world.input().QueueGamepadButton(pad.index(), 2, true);
    Frame();
    EXPECT_FALSE(Pause::Speed);
}

// Every mover reads the key for itself, and the flag they flip is static. Two flips cancel out, so
// the result depends on whether the number of movers is odd.
TEST_F(MoveTest, WithACloneOnePressTogglesOncePerMover) {
    MakeServices();
    MakeMover({0, 0, 0});
    MakeMover({1, 0, 0}, {1, 1, 1}, "PlayerClone");
    Tap(KeyCode::LeftControl);
    EXPECT_FALSE(Pause::Speed);  // toggled twice
    MakeMover({2, 0, 0}, {1, 1, 1}, "PlayerClone");
    // The queued release takes effect here; without this frame the next tap would not be a new
    // press.
    Frame();
    Tap(KeyCode::LeftControl);
    EXPECT_TRUE(Pause::Speed);  // three times
}

// While paused, the key trades instead of toggling fast-forward. Current health 300 and maximum
// 400 are both halved, to 150 and 200, and sun rises by 150 from 7 to 157. The trade uses up one
// of five chances and ends the pause.
TEST_F(MoveTest, SpeedKeyWhilePausedTradesHealthForSunAndResumes) {
    MakeServices();
    Move& move = MakeMover({0, 0, 0});
    Player& player = move.sceneObject().AddComponent<Player>();
    player.Health = 400.f;
    player.currentHealth = 300.f;
    player.UltraHealth = 1000;
    Player::CurHp = 300.f;
    Player::MaxHp = 400.f;
    GameManager::Sun = 7;
    engine::Text& hp = engine::WidgetFactory::CreateText(canvas->transform(), "Hp", "", {}, {200, 30});
    engine::Text& max = engine::WidgetFactory::CreateText(canvas->transform(), "Max", "", {}, {200, 30});
    engine::Text& left = engine::WidgetFactory::CreateText(canvas->transform(), "Left", "", {}, {200, 30});
    pause->HpText = &hp;
    pause->MaxHpText = &max;
    pause->HPTOSUNText = &left;
    // Lets the scene run once with these values before the time scale is set to zero.
    Frame();
    Pause0();
    Tap(KeyCode::LeftControl);

    EXPECT_FALSE(Pause::Speed);
    EXPECT_EQ(pause->Num, 4);
    EXPECT_EQ(GameManager::Sun, 7u + 150u);
    EXPECT_EQ(player.currentHealth, 150.f);
    EXPECT_EQ(player.Health, 200.f);
    // The labels still show the values published before the trade.
    EXPECT_EQ(hp.text, "血量:<color=red>300点</color>");
    EXPECT_EQ(max.text, "上限:<color=yellow>400点</color>");
    EXPECT_EQ(left.text, "血量换阳光(剩余4次)");
    EXPECT_FALSE(Pause::isPause);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"pause_back"}));
}

// Health of 80 is too little for the trade: the five chances and the sun stay as they are, the
// buzz is heard, and the time scale remains zero.
TEST_F(MoveTest, PadButton2WhilePausedWithLittleHealthRefusesAndStaysPaused) {
    MakeServices();
    Move& move = MakeMover({0, 0, 0});
    move.sceneObject().AddComponent<Player>();
    Player::CurHp = 80.f;
    Player::MaxHp = 80.f;
    Frame();
    Pause0();
    engine::Gamepad& pad = world.input().AddFakeGamepad();
    world.input().QueueGamepadButton(pad.index(), 2, true);
    Frame();

    EXPECT_EQ(pause->Num, 5);
    EXPECT_EQ(GameManager::Sun, 0u);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"refuse_buzz"}));
}

// ---- music volume while paused ------------------------------------------------------------------

struct VolumeCase {
    // Left and right are how far each trigger is pulled, from 0 to 1. The step is the pull divided
    // by a number that depends on the current volume, negative for down.
    const char* name;
    float volume;
    float left, right;
    float step;  // expected change of the slider
};

class MoveVolumeTest : public MoveTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(MoveVolumeTest, TriggersChangeTheMusicVolumeWhilePaused) {
    const VolumeCase& c = GetParam();
    MakeServices();
    MakeMover({0, 0, 0});
    engine::Gamepad& pad = world.input().AddFakeGamepad();
    Frame();
    // The volume is set after a running frame and before the pause, so the single paused frame
    // below makes the whole change.
    volume->SetValue(c.volume);
    Pause0();
    world.input().QueueGamepadAxis(pad.index(), engine::GamepadAxis::LeftTrigger, c.left);
    world.input().QueueGamepadAxis(pad.index(), engine::GamepadAxis::RightTrigger, c.right);
    Frame();
    EXPECT_FLOAT_EQ(volume->value(), c.volume + c.step);
}

// Louder music moves faster. Down divides by 500 from 0.5 up, by 750 from 0.25, and by 1000 below;
// up divides by 1000 through 0.5, by 750 at 0.75, and by 500 at 0.9. Half a pull at 0.3 takes off
// 0.5 / 750, about 0.00067. With both triggers pulled down wins, except at zero, where up applies.
INSTANTIATE_TEST_SUITE_P(Bands, MoveVolumeTest,
                         ::testing::Values(VolumeCase{"DownLoud", 0.6f, 1.f, 0.f, 1.f / -500.f},
                                           VolumeCase{"DownAtHalf", 0.5f, 1.f, 0.f, 1.f / -500.f},
                                           VolumeCase{"DownMiddle", 0.3f, 0.5f, 0.f, 0.5f / -750.f},
                                           VolumeCase{"DownAtQuarter", 0.25f, 1.f, 0.f, 1.f / -750.f},
                                           VolumeCase{"DownQuiet", 0.1f, 1.f, 0.f, 1.f / -1000.f},
                                           VolumeCase{"DownFromFull", 1.f, 1.f, 0.f, 1.f / -500.f},
                                           VolumeCase{"DownAtZeroIsNothing", 0.f, 1.f, 0.f, 0.f},
                                           VolumeCase{"UpQuiet", 0.4f, 0.f, 1.f, 1.f / 1000.f},
                                           VolumeCase{"UpAtHalf", 0.5f, 0.f, 1.f, 1.f / 1000.f},
                                           VolumeCase{"UpMiddle", 0.6f, 0.f, 0.5f, 0.5f / 750.f},
                                           VolumeCase{"UpAtThreeQuarters", 0.75f, 0.f, 1.f, 1.f / 750.f},
                                           VolumeCase{"UpLoud", 0.9f, 0.f, 1.f, 1.f / 500.f},
                                           VolumeCase{"UpAtFullIsNothing", 1.f, 0.f, 1.f, 0.f},
                                           VolumeCase{"BothPullsDown", 0.5f, 1.f, 1.f, 1.f / -500.f},
                                           VolumeCase{"BothAtZeroGoesUp", 0.f, 1.f, 1.f, 1.f / 1000.f}),
                         [](const auto& p) { return std::string(p.param.name); });

// The same pull that raises a volume of 0.5 while paused must change nothing here.
TEST_F(MoveTest, TriggersLeaveTheVolumeAloneWhileTheGameRuns) {
    MakeServices();
    MakeMover({0, 0, 0});
    engine::Gamepad& pad = world.input().AddFakeGamepad();
    Frame();
    volume->SetValue(0.5f);
    world.input().QueueGamepadAxis(pad.index(), engine::GamepadAxis::RightTrigger, 1.f);
    Frame();
    EXPECT_EQ(volume->value(), 0.5f);
}

TEST_F(MoveTest, AMusicStepIsClampedToOneSliderUnit) {
    MakeServices();
    // A range of 10 makes the limit on the step visible apart from the slider's own limits: 3 + 5
    // becomes 4, and 4 - 2.5 becomes 3. Last, 9.5 + 1 is stopped at 10 by the slider.
    volume->SetMinValue(0.f);
    volume->SetMaxValue(10.f);
    volume->SetValue(3.f);
    music->ChangeMusicValue(5.f);
    EXPECT_EQ(volume->value(), 4.f);
    music->ChangeMusicValue(-2.5f);
    EXPECT_EQ(volume->value(), 3.f);
    volume->SetValue(9.5f);
    music->ChangeMusicValue(1.f);
    EXPECT_EQ(volume->value(), 10.f);  // the slider keeps its range
}

// ---- phone --------------------------------------------------------------------------------------

class MoveAndroidTest : public MoveTest {
protected:
    // The platform is switched after the base setup, which sets Linux and would otherwise
    // overwrite it. The disc is 200 units wide and centred, so 100 pixels from its centre is full
    // deflection.
    void SetUp() override {
        MoveTest::SetUp();
        world.platform().SetPlatform(engine::PlatformKind::Android);
        ui = &engine::WidgetFactory::CreateCanvas(world, "Controls", {1280, 720}, 0.f);
        engine::Image& disc =
            engine::WidgetFactory::CreateImage(ui->transform(), "JoystickController", {}, {200, 200});
        engine::Image& knob = engine::WidgetFactory::CreateImage(disc.transform(), "Handle", {}, {60, 60});
        stick = &disc.sceneObject().AddComponent<VirtualJoystick>();
        stick->joystickBackground = &disc;
        stick->joystickHandle = &knob;
        Frame();
    }
    // Puts the finger at `offset` screen pixels from the disc's centre.
    void Finger(Vec2 offset) {
        // Calls the stick's drag handler directly, so no pointer has to be routed through the
        // canvas. An offset of (-50, 30) gives the input (-0.5, 0.3).
        engine::PointerEventData e;
        e.position = Vec2{640, 360} + offset;
        stick->OnDrag(e);
    }

    engine::Canvas* ui = nullptr;
    VirtualJoystick* stick = nullptr;
};

TEST_F(MoveAndroidTest, TheStickMovesTheCharacterWithTheBonusAndFindsTheControllerByName) {
    Move& move = MakeMover({0, 0, 0});
    Frame();
    EXPECT_EQ(move.virtualJoystick.get(), stick);

    Finger({-50, 30});  // (-0.5, 0.3)
    Frame();
    // The vector is read back from the stick, since its computed values may differ from -0.5 and
    // 0.3 in the last bits and the position is compared exactly.
    const Vec2 v = stick->GetInputVector();
    EXPECT_EQ(move.transform().position(), (Vec3{0.f + v.x * move.speedx * 1.1f * 1.f * 1.f * kDt,
                                                 0.f + v.y * move.speedy * 1.1f * 1.f * 1.f * kDt, 0}));
    EXPECT_TRUE(Move::isOverturn);
    EXPECT_EQ(move.transform().localScale(), (Vec3{-2, 2, 1}));
}

TEST_F(MoveAndroidTest, TheStickBonusIsADesignerValue) {
    Move& move = MakeMover({0, 0, 0});
    // The bonus is a member of this mover, so the new value replaces the default 1.1 in its step:
    // full deflection moves it by speed * 3 * 0.1.
    move.SpeedBonus = 3.f;
    Finger({100, 0});
    Frame();
    EXPECT_EQ(move.transform().position().x, 1.f * move.speedx * 3.f * 1.f * 1.f * kDt);
}

// At rest the phone path does not write the position at all, so depth 5 survives, unlike on the
// desktop, where it becomes 0.
TEST_F(MoveAndroidTest, AReleasedStickLeavesThePositionUntouched) {
    Move& move = MakeMover({1, 2, 5});
    Finger({50, 50});
    engine::PointerEventData up;
    stick->OnPointerUp(up);
    Frame();
    Frame();
    EXPECT_EQ(move.transform().position(), (Vec3{1, 2, 5}));
    EXPECT_FALSE(Move::isOverturn);
}

TEST_F(MoveAndroidTest, KeysDoNotMoveTheCharacterOnAPhone) {
    Move& move = MakeMover({1, 2, 0});
    Press(KeyCode::D);
    Frame();
    // A second frame makes sure that the held key is ignored beyond the frame in which it arrives.
    Frame();
    EXPECT_EQ(move.transform().position(), (Vec3{1, 2, 0}));
}

TEST_F(MoveAndroidTest, WithoutAJoystickObjectTheCharacterStaysPut) {
    // The mover finds the stick by its object's name, so renaming it before the mover exists
    // leaves the reference empty. The mover then has to cope without a stick and stay where it is.
    stick->sceneObject().SetName("SomethingElse");
    Move& move = MakeMover({1, 2, 0});
    Frame();
    Frame();
    EXPECT_FALSE(move.virtualJoystick);
    EXPECT_EQ(move.transform().position(), (Vec3{1, 2, 0}));
}

}  // namespace
