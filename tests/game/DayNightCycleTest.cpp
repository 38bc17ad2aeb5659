/*
 * Drives a DayNightCycle by stepping a World and checks its clock, hour, night flag, background
 * picture and global light. A helper writes small picture files to a temporary folder so that the
 * fixture's asset database can load the day and night sprites; the fixture then builds the light,
 * the background and the cycle. Several tests begin with a step of zero length, which activates
 * the cycle without moving its clock, and then run it for a stretch of time. The light curve
 * itself is checked apart from any world, through the static TargetIntensity.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "Script/Prop/DayNightCycle.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ClassState.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

using engine::SceneObject;
using engine::World;

namespace {

namespace fs = std::filesystem;

// The two background pictures (only the header the asset database reads), in a folder of their own.
class BackgroundAssets {
public:
    BackgroundAssets() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for fixtures within one process.
        root_ = fs::temp_directory_path() /
                ("daynight-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(root_ / "Images");
        for (const char* name : {"background1", "background2", "designer"}) {
            const unsigned char head[33] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,
                                            13,   'I', 'H', 'D', 'R',  0,    0,    0,    8, 0, 0,
                                            0,    8,   8,   6,   0,    0,    0,    0,    0, 0, 0};
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the database looks for it.
            std::ofstream(root_ / "Images" / (std::string(name) + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(head), sizeof head);
        }
    }
    ~BackgroundAssets() {
        // With an error code remove_all reports a failed deletion instead of throwing, which would
        // end the program if it escaped a destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

class DayNightCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ClassState::ResetAll();
        world.SetAssets(&db);
        // The tests compare sprites by pointer, so they rely on the database giving the cycle the
        // same sprite objects as are loaded here.
        day = db.LoadSprite("Images/background1");
        night = db.LoadSprite("Images/background2");
        ASSERT_NE(day, nullptr);
        ASSERT_NE(night, nullptr);

        SceneObject& lightObject = world.CreateObject("Global Light");
        light = &lightObject.AddComponent<engine::Light2D>();
        light->kind = engine::LightKind::Global;
        // Differs from the 0.75 expected after activation, so a test can see that the cycle has
        // set the light.
        light->intensity = 0.2f;
        SceneObject& backgroundObject = world.CreateObject("background");
        background = &backgroundObject.AddComponent<engine::SpriteRenderer>();

        SceneObject& g = world.CreateObject("DayNightCycle");
        cycle = &g.AddComponent<DayNightCycle>();
        cycle->GlobalLight = light;
    }
    void TearDown() override { DayNightCycle::ResetClassState(); }

    // Runs unscaled seconds in frames of `frame` (half a second is exact in binary, so the clock
    // adds up exactly; such long frames also take the light all the way to its target).
    void Run(float seconds, float frame = 0.5f) {
        // Adding a half rounds to the nearest whole frame. Without it, a quotient such as 299 /
        // 0.1f that lands just under a whole number would lose a frame.
        int frames = static_cast<int>(seconds / frame + 0.5f);
        for (int i = 0; i < frames; ++i) world.Step(frame);
    }

    // The order of these members matters: the files exist before the database is opened on their
    // folder, and, as destruction runs backwards, the world goes before the database it was given.
    BackgroundAssets assets;
    engine::AssetDatabase db{{assets.root()}};
    World world;
    engine::Light2D* light = nullptr;
    engine::SpriteRenderer* background = nullptr;
    DayNightCycle* cycle = nullptr;
    const engine::Sprite* day = nullptr;
    const engine::Sprite* night = nullptr;
};

TEST_F(DayNightCycleTest, ActivationStartsTheDayAtSixInDaylight) {
    // Starts from the wrong value, so the check below proves that activation itself writes the
    // flag.
    DayNightCycle::isNight = true;
    world.Step(0.f);
    EXPECT_EQ(DayNightCycle::Instance.get(), cycle);
    EXPECT_EQ(cycle->BackGround.get(), background);  // found by name
    // A quarter of the 1200-second day. One hour is 50 seconds, so 300 / 50 gives hour 6.
    EXPECT_FLOAT_EQ(cycle->timeOfDay, 300.f);
    EXPECT_EQ(cycle->CurrentHour, 6.f);
    EXPECT_FALSE(DayNightCycle::isNight);
    EXPECT_EQ(background->sprite, day);
    // The step had no length, so the light cannot have moved here gradually: activation sets it at
    // once.
    EXPECT_FLOAT_EQ(light->intensity, 0.75f);
}

TEST_F(DayNightCycleTest, NightFallsAtSixHundredSecondsAndTheDayWrapsAtTwelveHundred) {
    world.Step(0.f);
    // The clock stands at 300 + 599.5 = 899.5 seconds, which is 17.99 hours; CurrentHour keeps
    // only the whole hour, 17.
    Run(599.5f);
    EXPECT_FALSE(DayNightCycle::isNight);
    EXPECT_EQ(cycle->CurrentHour, 17.f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(cycle->timeOfDay, 900.f);
    EXPECT_EQ(cycle->CurrentHour, 18.f);
    EXPECT_TRUE(DayNightCycle::isNight);
    EXPECT_EQ(background->sprite, night);
    Run(300.f);
    // Exactly a day long: not past it yet, so hour 24 of the same day.
    EXPECT_FLOAT_EQ(cycle->timeOfDay, 1200.f);
    EXPECT_EQ(cycle->CurrentHour, 24.f);
    EXPECT_TRUE(DayNightCycle::isNight);
    // 1200 + 300 passes the end of the day, and the clock keeps the remainder, 1500 - 1200 = 300.
    Run(300.f);
    EXPECT_FLOAT_EQ(cycle->timeOfDay, 300.f);
    EXPECT_EQ(cycle->CurrentHour, 6.f);
    EXPECT_FALSE(DayNightCycle::isNight);
    EXPECT_EQ(background->sprite, day);
}

struct LightCase {
    float hour;
    float target;
};

class LightCurveTest : public ::testing::TestWithParam<LightCase> {};

TEST_P(LightCurveTest, TargetFollowsTheDailyCurve) {
    EXPECT_NEAR(DayNightCycle::TargetIntensity(GetParam().hour), GetParam().target, 1e-5) << GetParam().hour;
}

INSTANTIATE_TEST_SUITE_P(Hours, LightCurveTest,
                         ::testing::Values(LightCase{6, 0.75f}, LightCase{9, 1.0f},
                                           LightCase{11.999f, 1.24992f}, LightCase{12, 1.25f},
                                           LightCase{15, 1.0f}, LightCase{17.999f, 0.75008f},
                                           LightCase{18, 1.25f},  // steps up at dusk, then dims
                                           LightCase{21, 0.8f}, LightCase{23.999f, 0.35015f},
                                           LightCase{24, 0.75f}, LightCase{0, 0.35f}, LightCase{3, 0.55f},
                                           LightCase{5.999f, 0.74993f}));

TEST_F(DayNightCycleTest, LightMovesPartWayToTheTargetEachFrame) {
    world.Step(0.f);
    // Holds the clock at noon, so the target stays fixed while the light moves. These values are
    // set after activation, which would overwrite them.
    cycle->CycleSpeed = 0.f;
    cycle->timeOfDay = 600.f;  // noon: target 1.25
    light->intensity = 0.25f;
    world.Step(0.1f);
    // Each frame covers twice its length as a share of the remaining gap: 0.1 seconds closes 0.2
    // of it, giving 0.45 and then 0.61. At 0.75 seconds the share would be 1.5, but it stops at 1
    // and the light lands on the target.
    EXPECT_NEAR(light->intensity, 0.25f + 1.f * 0.2f, 1e-6);
    world.Step(0.1f);
    EXPECT_NEAR(light->intensity, 0.45f + 0.8f * 0.2f, 1e-6);
    world.Step(0.75f);  // a long frame goes all the way
    EXPECT_FLOAT_EQ(light->intensity, 1.25f);
}

TEST_F(DayNightCycleTest, LightIsBrightAtNoonDarkAtMidnightAndFlaresAfterDusk) {
    // Short frames, so the light trails its target as it does in play.
    world.Step(0.f);
    Run(300.f, 0.1f);  // noon
    EXPECT_NEAR(light->intensity, 1.25f, 0.01f);
    Run(299.f, 0.1f);  // just before dusk
    EXPECT_LT(light->intensity, 0.8f);
    // The clock goes from 899 to 905 seconds, across the jump of the target at 900. The five
    // seconds after it are enough for the light to catch up.
    Run(6.f, 0.1f);  // just after
    EXPECT_GT(light->intensity, 1.2f);
    // 905 + 297 = 1202 seconds, which wraps to about 2. The check below 60 shows that the new day
    // has begun, and the wide limits leave room for rounding in the many short frames.
    Run(297.f, 0.1f);  // just past midnight
    EXPECT_LT(cycle->timeOfDay, 60.f);
    EXPECT_NEAR(light->intensity, 0.35f, 0.02f);
}

TEST_F(DayNightCycleTest, StoppedClockKeepsHourPictureAndLight) {
    world.Step(0.f);
    cycle->CycleSpeed = 0.f;
    // Long enough to pass dusk if the clock ran, since 300 + 700 is beyond 900, so the unchanged
    // values below do show that it stands still.
    Run(700.f);
    EXPECT_FLOAT_EQ(cycle->timeOfDay, 300.f);
    EXPECT_EQ(cycle->CurrentHour, 6.f);
    EXPECT_FALSE(DayNightCycle::isNight);
    EXPECT_EQ(background->sprite, day);
    EXPECT_FLOAT_EQ(light->intensity, 0.75f);
}

TEST_F(DayNightCycleTest, FollowsScaledTime) {
    world.Step(0.f);
    engine::Time::SetTimeScale(0.f);
    Run(100.f);
    EXPECT_FLOAT_EQ(cycle->timeOfDay, 300.f);
    engine::Time::SetTimeScale(2.f);
    Run(300.f);  // 600 scaled seconds
    EXPECT_FLOAT_EQ(cycle->timeOfDay, 900.f);
    EXPECT_TRUE(DayNightCycle::isNight);
}

TEST_F(DayNightCycleTest, WithoutANamedBackgroundTheDesignersRendererIsUsed) {
    // Renamed before the first step, because the cycle looks for its background by name when it
    // activates.
    world.Find("background")->SetName("sky");
    SceneObject& other = world.CreateObject("Backdrop");
    auto& designer = other.AddComponent<engine::SpriteRenderer>();
    cycle->BackGround = &designer;
    // Half a second more than the 600 to dusk, so the test holds whether or not the frame that
    // activates the cycle also moves the clock.
    Run(600.5f);
    EXPECT_EQ(cycle->BackGround.get(), &designer);
    EXPECT_EQ(designer.sprite, night);
    EXPECT_EQ(background->sprite, nullptr);
}

TEST_F(DayNightCycleTest, DayWithoutLengthStandsStill) {
    // Set before activation, so the starting time is a quarter of nothing, 0 and not 300. An hour
    // worked out from such a day would mean dividing by zero; the cycle must instead leave clock
    // and picture alone, while the light still gets its starting 0.75.
    cycle->DayLength = 0.f;
    Run(10.f);
    EXPECT_EQ(cycle->timeOfDay, 0.f);
    EXPECT_FALSE(DayNightCycle::isNight);
    EXPECT_EQ(background->sprite, nullptr);
    EXPECT_FLOAT_EQ(light->intensity, 0.75f);
}

}  // namespace
