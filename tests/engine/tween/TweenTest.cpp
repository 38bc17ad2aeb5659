/*
 * Runs tweens against a world stepped by hand and compares the animated values with figures worked
 * out for each frame. Most tests start a tween, step in tenths of a second, and check the value,
 * the completion count and whether the handle is still active. Tables cover the ease curves, loop
 * modes and shake shapes; the other tests cover delays, time scale, killing, pooling and bad
 * input. End values are mostly compared exactly, since a finished tween must land on its target,
 * while values on the way get a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tol = 1e-5f) {
    // Written as "within tolerance" so that a NaN component, for which every comparison is false,
    // ends up as a failure.
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult Near(Color actual, Color expected, float tol = 1e-5f) {
    if (std::fabs(actual.r - expected.r) <= tol && std::fabs(actual.g - expected.g) <= tol &&
        std::fabs(actual.b - expected.b) <= tol && std::fabs(actual.a - expected.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << ") is not ("
           << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a << ")";
}

class TweenTest : public ::testing::Test {
protected:
    // A fixed seed gives the shake tests the same random directions on each run, so a failure can
    // be repeated.
    void SetUp() override { Random::InitState(20240611); }

    SceneObject& Make(Vec3 position = {}) {
        SceneObject& g = world.CreateObject("target");
        g.transform().SetPosition(position);
        return g;
    }
    // With the default step, n frames are n tenths of a second; the frame counts in the tests rest
    // on that.
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }

    World world;
};

// ---- completion, delay, default ease ---------------------------------------------------------------

TEST_F(TweenTest, MoveCompletesOnItsLastFrameWithExactEndAndOneCallback) {
    SceneObject& g = Make({-1, 0.5f, 0});
    int done = 0;
    Tween t = TweenMove(g.transform(), {1, 2, 0}, 0.5f).OnComplete([&] { ++done; });
    Run(2);
    // OutQuad unless told otherwise: 0.4 of the time is 0.64 of the way.
    EXPECT_TRUE(Near(g.transform().position(), {-1 + 2 * 0.64f, 0.5f + 1.5f * 0.64f, 0}));
    // Four frames make 0.4 s of 0.5 s, so the tween must still be active and silent; the fifth
    // frame ends it.
    Run(2);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(t.IsActive());
    Run(1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(g.transform().position().x, 1.f);
    EXPECT_EQ(g.transform().position().y, 2.f);
    // Moves the object by hand after the end: a tween that still wrote to it would pull it back to
    // (1, 2).
    g.transform().SetPosition({7, 7, 0});
    Run(3);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Near(g.transform().position(), {7, 7, 0})) << "a finished tween must let go of its target";
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValue) {
    SceneObject& g = Make({0, 0, 0});
    int done = 0;
    Tween t = TweenMove(g.transform(), {10, 0, 0}, 0.5f).SetDelay(0.2f).SetEase(Ease::Linear).OnComplete([&] {
        ++done;
    });
    Run(1);
    EXPECT_TRUE(Near(g.transform().position(), {0, 0, 0}));
    EXPECT_TRUE(t.IsActive());
    g.transform().SetPosition({4, 0, 0});  // moved while the tween waits: that is where it starts from
    // The delay is used up exactly at the end of this frame with no time left over, so the tween
    // reads its start, 4, and has not moved yet.
    Run(1);
    EXPECT_TRUE(Near(g.transform().position(), {4, 0, 0}));
    Run(1);
    // One frame into the move is 0.2 of its duration, and 0.2 of the way from 4 to 10 is 5.2. A
    // start read when the tween was created would give 2 instead.
    EXPECT_TRUE(Near(g.transform().position(), {4 + 0.2f * 6, 0, 0}));
    Run(3);
    EXPECT_EQ(done, 0);
    // The seventh frame reaches 0.7 s, which is the delay of 0.2 s plus the duration of 0.5 s.
    Run(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(g.transform().position().x, 10.f);
}

TEST_F(TweenTest, TransformShortcutsReachTheirTargets) {
    SceneObject& parent = Make({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    SceneObject& a = Make();
    SceneObject& b = Make();
    SceneObject& grown = Make();
    a.transform().SetParent(&parent.transform(), false);
    b.transform().SetParent(&parent.transform(), false);
    TweenMove(a.transform(), {1, 2, 0}, 0.2f);
    TweenLocalMove(b.transform(), {1, 2, 0}, 0.2f);
    TweenScale(grown.transform(), 3.f, 0.2f).SetEase(Ease::InCubic);
    Run(1);
    // InCubic at half time is 0.5 cubed, 0.125, so the scale has gone from 1 to 1.25 on its way to
    // 3.
    EXPECT_TRUE(Near(grown.transform().localScale(), Vec3{1, 1, 1} * (1 + 2 * 0.125f)));
    Run(1);
    EXPECT_TRUE(Near(a.transform().position(), {1, 2, 0}, 1e-4f));
    // World (1, 2) under a parent at x = 10 with scale 2 is (1 - 10) / 2 = -4.5 and 2 / 2 = 1 in
    // local terms. Its sibling b, moved locally, keeps (1, 2) as it is.
    EXPECT_TRUE(Near(a.transform().localPosition(), {-4.5f, 1, 0}, 1e-4f)) << "moved in world space";
    EXPECT_EQ(b.transform().localPosition(), (Vec3{1, 2, 0}));
    EXPECT_EQ(grown.transform().localScale(), (Vec3{3, 3, 3}));
}

TEST_F(TweenTest, SnappingRoundsEveryStepToIntegers) {
    SceneObject& g = Make();
    TweenMove(g.transform(), {10, -10, 0}, 1.f, true).SetEase(Ease::Linear);
    for (int i = 0; i < 10; ++i) {
        // Steps of 0.07 s would put an unsnapped x at 0.7, 1.4 and so on, so whole numbers can
        // only come from the rounding.
        world.Step(0.07f);
        Vec3 p = g.transform().position();
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
    }
    // Zero is a whole number too, so a tween that never moved would pass the loop above.
    EXPECT_GT(g.transform().position().x, 0.f);
}

// ---- ease curves -------------------------------------------------------------------------------------

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// GoogleTest finds this by argument type and uses it to name a failing case; without it the struct
// would be printed as raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, ValueAtSamplePoint) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(EasedValue(c.ease, c.t), c.expected, 1e-5f)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

// Expected values come from the curve formulas: OutQuad at 0.2 is 1 - 0.8 * 0.8 = 0.36, and
// InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125. InBack dips below 0, and OutBack and OutElastic go
// above 1, so the result must not be clamped to that range; only the time is. The OutBounce
// samples fall in different bounces.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTable,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::OutQuad, 0.2f, 0.36f},
                      EaseCase{Ease::InOutQuad, 0.25f, 0.125f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
                      EaseCase{Ease::InCubic, 0.5f, 0.125f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
                      EaseCase{Ease::InOutCubic, 0.25f, 0.0625f}, EaseCase{Ease::InOutCubic, 0.75f, 0.9375f},
                      EaseCase{Ease::InBack, 0.5f, -0.0876975f}, EaseCase{Ease::OutBack, 0.5f, 1.0876975f},
                      EaseCase{Ease::OutElastic, 0.1f, 1.25f}, EaseCase{Ease::OutElastic, 0.5f, 1.015625f},
                      EaseCase{Ease::OutBounce, 0.2f, 0.3025f}, EaseCase{Ease::OutBounce, 0.5f, 0.765625f},
                      EaseCase{Ease::OutBounce, 0.8f, 0.94f}, EaseCase{Ease::OutBounce, 0.95f, 0.98453125f},
                      EaseCase{Ease::InSine, 0.5f, 0.29289322f}, EaseCase{Ease::OutSine, 0.5f, 0.70710678f},
                      EaseCase{Ease::InOutSine, 0.25f, 0.14644661f}, EaseCase{Ease::InOutSine, 0.5f, 0.5f}));

TEST(EaseEnds, EveryCurveIsPinnedAtBothEndsAndClampsOutside) {
    // Counts through the enum and takes InOutSine as its last value; a curve added after it is
    // tested only if this bound moves along.
    for (int e = 0; e <= static_cast<int>(Ease::InOutSine); ++e) {
        auto ease = static_cast<Ease>(e);
        // Exact on purpose: a curve that came out at 0.9999 would leave its target just short of
        // the end value.
        EXPECT_EQ(EasedValue(ease, 0.f), 0.f) << e;
        EXPECT_EQ(EasedValue(ease, 1.f), 1.f) << e;
        EXPECT_EQ(EasedValue(ease, -0.5f), 0.f) << e;
        EXPECT_EQ(EasedValue(ease, 2.f), 1.f) << e;
        // NaN counts as the start, which keeps it from spreading into the value being animated.
        EXPECT_EQ(EasedValue(ease, std::nanf("")), 0.f) << e;
    }
    EXPECT_FLOAT_EQ(EasedValue(static_cast<Ease>(200), 0.3f), 0.3f) << "unknown curves ease linearly";
}

// ---- loops -------------------------------------------------------------------------------------------

struct LoopCase {
    int loops;
    LoopType type;
    std::vector<float> frames;  // value after each 0.1 s frame of a 0.2 s linear tween from 0 to 1
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.loops << (c.type == LoopType::Yoyo ? " yoyo" : " restart") << " loops";
}

// Has a world of its own because a parameterised fixture needs the parameter base class and so
// does not derive from TweenTest.
class LoopTable : public ::testing::TestWithParam<LoopCase> {
protected:
    World world;
};

TEST_P(LoopTable, PlaysEachCycleAndCompletesAfterTheLast) {
    const LoopCase& c = GetParam();
    SceneObject& g = world.CreateObject("owner");
    float value = 0.f;
    int done = 0;
    // The setter writes the same variable the getter reads, so value always shows the tween's
    // latest output.
    Tweens::To(
        g, [&] { return value; }, [&](float v) { value = v; }, 1.f, 0.2f)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++done; });
    for (size_t i = 0; i < c.frames.size(); ++i) {
        // Looked at before each step, so a tween that completes too early is caught on the
        // following frame.
        EXPECT_EQ(done, 0) << "frame " << i;
        world.Step(0.1f);
        EXPECT_NEAR(value, c.frames[i], 1e-5f) << "frame " << i;
    }
    EXPECT_EQ(done, 1);
    world.Step(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(value, c.frames.back());
}

// Restart shows 0 at the end of a cycle because the next one has already begun, and only the last
// cycle shows 1. Yoyo turns round instead, so an even number of loops ends at 0 and an odd number
// at 1. Zero loops play once, like one.
INSTANTIATE_TEST_SUITE_P(Cycles, LoopTable,
                         ::testing::Values(LoopCase{1, LoopType::Restart, {0.5f, 1}},
                                           LoopCase{0, LoopType::Yoyo, {0.5f, 1}},
                                           LoopCase{3, LoopType::Restart, {0.5f, 0, 0.5f, 0, 0.5f, 1}},
                                           LoopCase{2, LoopType::Yoyo, {0.5f, 1, 0.5f, 0}},
                                           LoopCase{3, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f, 1}}));

TEST_F(TweenTest, EndlessYoyoKeepsGoingUntilKilledComplete) {
    SceneObject& g = Make();
    float value = 0.f;
    int done = 0;
    Tween t = Tweens::To(
                  g, [&] { return value; }, [&](float v) { value = v; }, 1.f, 0.2f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, LoopType::Yoyo)
                  .OnComplete([&] { ++done; });
    // Forty frames are 4 s, or twenty cycles of 0.2 s; after an even number of yoyo cycles the
    // value is back at 0.
    Run(40);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(value, 0.f, 1e-4f);
    Run(1);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    EXPECT_EQ(done, 0);
    t.Kill(true);
    // Completing an endless yoyo goes to the end value given at the start, not to the 0.5 it had
    // reached.
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.IsActive());
}

// ---- shake -------------------------------------------------------------------------------------------

TEST_F(TweenTest, ShakeStaysWithinStrengthMovesAndEndsWhereItStarted) {
    const Vec3 start{3, -2, 5};
    SceneObject& g = Make(start);
    int done = 0;
    TweenShake(g.transform(), 1.f, 0.5f).OnComplete([&] { ++done; });
    float widest = 0.f;
    // One frame short of the full second, so the loop sees only the shake itself and not the
    // return to the start.
    for (int i = 0; i < 59; ++i) {
        world.Step(1.f / 60);
        Vec3 offset = g.transform().position() - start;
        // A strength given as a single number shakes x and y only and leaves depth alone.
        EXPECT_EQ(offset.z, 0.f);
        // The limit applies to the length of the offset, not to each axis, so a diagonal shake may
        // not reach further than a straight one.
        EXPECT_LE(offset.Magnitude(), 0.5f + 1e-5f) << "frame " << i;
        widest = std::max(widest, offset.Magnitude());
    }
    EXPECT_GT(widest, 0.25f) << "a shake must actually shake";
    EXPECT_EQ(done, 0);
    world.Step(1.f / 60);
    EXPECT_EQ(done, 1);
    // Exact, although the shake was built from random offsets: the last frame has to write the
    // start itself, or repeated shakes would make the object drift.
    EXPECT_EQ(g.transform().position(), start);
}

// Offset from the start at each 0.01 s frame of a one-second linear shake.
std::vector<Vec3> ShakeOffsets(World& world, Vec3 strength, int vibrato, float randomness, bool fadeOut,
                               bool snapping = false, Vec3 start = {}) {
    SceneObject& g = world.CreateObject("shaken");
    g.transform().SetPosition(start);
    // The linear ease keeps tween time equal to elapsed time, so callers can work out which shake
    // a sample belongs to.
    TweenShake(g.transform(), 1.f, strength, vibrato, randomness, snapping, fadeOut).SetEase(Ease::Linear);
    std::vector<Vec3> out;
    for (int i = 0; i < 100; ++i) {
        world.Step(0.01f);
        // Entry i holds the offset at (i + 1) hundredths of a second, so the last entry is the
        // completed tween.
        out.push_back(g.transform().position() - start);
    }
    return out;
}

TEST_F(TweenTest, FadeOutShrinksTheShakeTowardsTheEnd) {
    const float strength = 2.f;
    std::vector<Vec3> fading = ShakeOffsets(world, {strength, strength, 0}, 10, 90, true);
    for (size_t i = 0; i < fading.size(); ++i) {
        // The k-th of ten shakes reaches at most (1 - k/10) of the strength.
        const float t = static_cast<float>(i + 1) / 100.f;
        // At t = 0.35 three shakes are over, so the limit is 2 * (1 - 0.3) = 1.4. The 1e-4 inside
        // floor keeps a product such as 2.99999 from counting as the shake before.
        const float bound = strength * (1.f - std::floor(t * 10.f + 1e-4f) / 10.f) + 1e-4f;
        EXPECT_LE(fading[i].Magnitude(), bound) << "frame " << i;
    }
    std::vector<Vec3> steady = ShakeOffsets(world, {strength, strength, 0}, 10, 90, false);
    float lateWidest = 0.f;
    // These samples lie between 0.81 s and 0.95 s, where fading would allow no more than 0.4; the
    // steady shake has to exceed 1.8 there.
    for (size_t i = 80; i < 95; ++i) lateWidest = std::max(lateWidest, steady[i].Magnitude());
    EXPECT_GT(lateWidest, 0.9f * strength) << "without fade-out the last shakes keep their strength";
}

TEST_F(TweenTest, ShakeWithVectorStrengthKeepsEachAxisWithinItsOwn) {
    std::vector<Vec3> offsets = ShakeOffsets(world, {2.f, 0.25f, 0}, 10, 90, false);
    float widestX = 0.f;
    for (const Vec3& o : offsets) {
        // The strength limits each axis separately here: y stays within 0.25 while x may swing as
        // far as 2.
        EXPECT_LE(std::fabs(o.x), 2.f + 1e-5f);
        EXPECT_LE(std::fabs(o.y), 0.25f + 1e-5f);
        widestX = std::max(widestX, std::fabs(o.x));
    }
    EXPECT_GT(widestX, 1.f);
}

TEST_F(TweenTest, SnappedShakeVisitsIntegersOnlyButEndsExactlyAtItsStart) {
    const Vec3 start{0.3f, 0.6f, 0};
    std::vector<Vec3> offsets = ShakeOffsets(world, {3, 3, 0}, 10, 90, false, true, start);
    bool moved = false;
    // Leaves out the last sample, which is back at (0.3, 0.6) and so is not a whole number.
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        // Snapping rounds the position, not the offset, so the start is added back before looking
        // for whole numbers.
        Vec3 p = offsets[i] + start;
        EXPECT_NEAR(p.x, std::round(p.x), 1e-5f) << "frame " << i;
        EXPECT_NEAR(p.y, std::round(p.y), 1e-5f) << "frame " << i;
        moved = moved || std::fabs(p.x) >= 1.f || std::fabs(p.y) >= 1.f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(offsets.back(), (Vec3{}));
}

// Vibrato sets the number of shakes, randomness how far each direction strays from reversing the
// last one. The shake offsets sit at every tenth (or fifth) of the second.
struct ShakeCase {
    int vibrato;
    float randomness;
};

void PrintTo(const ShakeCase& c, std::ostream* os) {
    *os << "vibrato " << c.vibrato << ", randomness " << c.randomness;
}

class ShakeTable : public ::testing::TestWithParam<ShakeCase> {
protected:
    // Seeds the generator itself, since this fixture does not inherit TweenTest's SetUp.
    void SetUp() override { Random::InitState(77); }
    World world;
};

TEST_P(ShakeTable, DirectionsTurnRoundByAtLeast180MinusRandomness) {
    const ShakeCase c = GetParam();
    std::vector<Vec3> offsets = ShakeOffsets(world, {1, 1, 0}, c.vibrato, c.randomness, false);
    // A whole number only while vibrato divides 100, as 5, 10 and 20 do; otherwise the samples
    // below would miss the peaks.
    const int framesPerShake = 100 / c.vibrato;
    std::vector<Vec3> peaks;
    // With ten shakes this picks entries 9, 19 and so on up to 89, the times 0.1 s to 0.9 s. The
    // tenth is left out because the shake is back at its start there and has no direction.
    for (int k = 1; k < c.vibrato; ++k) peaks.push_back(offsets[static_cast<size_t>(k * framesPerShake - 1)]);
    ASSERT_EQ(peaks.size(), static_cast<size_t>(c.vibrato - 1));
    for (size_t i = 0; i + 1 < peaks.size(); ++i) {
        EXPECT_NEAR(peaks[i].Magnitude(), 1.f, 1e-3f);
        const float cosTurn = (peaks[i].x * peaks[i + 1].x + peaks[i].y * peaks[i + 1].y) /
                              (peaks[i].Magnitude() * peaks[i + 1].Magnitude());
        // Rounding can push the cosine of opposite directions slightly below -1, where acos
        // returns NaN; the clamp prevents that.
        const float turn = std::acos(std::clamp(cosTurn, -1.f, 1.f)) * kRad2Deg;
        // With a randomness of 45 two neighbouring peaks lie at least 135 degrees apart, with 170
        // at least 10. The half degree allows for float error.
        EXPECT_GE(turn, 180.f - c.randomness - 0.5f) << "shake " << i;
    }
    if (c.randomness == 0.f) {
        // Straight back and forth: the path crosses its start once between each pair of shakes.
        int crossings = 0;
        // Zero means no side has been seen yet, so the first sample to count cannot be taken for a
        // crossing.
        float last = 0.f;
        for (const Vec3& o : offsets) {
            // The sign of this dot product tells which side of the start the sample is on,
            // measured along the first peak.
            float along = o.x * peaks[0].x + o.y * peaks[0].y;
            // A sample practically at the start belongs to neither side; counting its sign could
            // add or hide a crossing.
            if (std::fabs(along) < 1e-4f) continue;
            if (last != 0.f && (along > 0) != (last > 0)) ++crossings;
            last = along;
        }
        // Ten shakes have nine peaks, and between nine peaks the path crosses the start eight
        // times.
        EXPECT_EQ(crossings, c.vibrato - 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShakeTable,
                         ::testing::Values(ShakeCase{10, 0.f}, ShakeCase{5, 0.f}, ShakeCase{10, 45.f},
                                           ShakeCase{10, 90.f}, ShakeCase{20, 170.f}));

// ---- time scale ----------------------------------------------------------------------------------------

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    SceneObject& frozen = Make({0, 0, 0});
    SceneObject& free = Make({0, 0, 0});
    int frozenDone = 0;
    int freeDone = 0;
    // Needs 0.6 s of scaled time in all, and its delay has to freeze as well as its movement.
    Tween f = TweenMove(frozen.transform(), {1, 0, 0}, 0.5f).SetDelay(0.1f).OnComplete([&] { ++frozenDone; });
    // SetUpdate(true) makes this one follow unscaled time, so it ends after five frames while the
    // clock stands still.
    TweenMove(free.transform(), {1, 0, 0}, 0.5f).SetUpdate(true).OnComplete([&] { ++freeDone; });
    world.clock().timeScale = 0.f;
    Run(4);
    EXPECT_EQ(freeDone, 0);
    Run(1);
    EXPECT_EQ(freeDone, 1);
    EXPECT_EQ(free.transform().position().x, 1.f);
    Run(20);
    EXPECT_EQ(frozenDone, 0);
    EXPECT_TRUE(f.IsActive());
    EXPECT_EQ(frozen.transform().position().x, 0.f);
    // At double speed each frame is worth 0.2 s: two frames reach 0.4 s and the third completes
    // the 0.6 s.
    world.clock().timeScale = 2.f;
    Run(2);
    EXPECT_EQ(frozenDone, 0);
    Run(1);
    EXPECT_EQ(frozenDone, 1);
    EXPECT_EQ(frozen.transform().position().x, 1.f);
}

// ---- kill ----------------------------------------------------------------------------------------------

TEST_F(TweenTest, TweensDieSilentlyWithTheirTargetObject) {
    SceneObject& g = Make();
    g.AddComponent<SpriteRenderer>();
    int callbacks = 0;
    int writes = 0;
    float value = 0.f;
    // Three tweens tied to one object in different ways: through its transform, through a
    // component and through plain accessors. All have to end with it.
    Tween move = TweenMove(g.transform(), {5, 0, 0}, 1.f).OnComplete([&] { ++callbacks; });
    Tween fade = TweenFade(*g.GetComponent<SpriteRenderer>(), 0.f, 1.f).OnComplete([&] { ++callbacks; });
    Tween custom = Tweens::To(
                       g, [&] { return value; },
                       [&](float v) {
                           value = v;
                           ++writes;
                       },
                       1.f, 1.f)
                       .OnComplete([&] { ++callbacks; });
    Run(2);
    world.Destroy(g);
    Run(1);  // the object lives to the end of this frame
    // Counted only now, since the setter may still have run during the object's last frame.
    const int writesAtDeath = writes;
    Run(20);
    EXPECT_EQ(writes, writesAtDeath);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(custom.IsActive());
    // Calls on a dead handle do nothing and still return something to chain on; even Kill(true)
    // must not run the callback after the target has gone.
    move.SetDelay(1.f).OnComplete([&] { ++callbacks; }).Kill(true);
    custom.Kill(true);
    Run(1);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(world.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, KillCompleteJumpsToTheEndAndPlainKillStopsWhereItIs) {
    SceneObject& a = Make();
    SceneObject& b = Make();
    int aDone = 0;
    int bDone = 0;
    Tween waiting = TweenMove(a.transform(), {4, 4, 0}, 1.f).SetDelay(5.f).OnComplete([&] { ++aDone; });
    Tween running = TweenMove(b.transform(), {4, 4, 0}, 1.f).OnComplete([&] { ++bDone; });
    Run(3);
    // Only 0.3 s of the 5 s delay have passed, yet completing still writes the end value and calls
    // back, although the tween never read a start.
    waiting.Kill(true);
    EXPECT_EQ(a.transform().position(), (Vec3{4, 4, 0}));
    EXPECT_EQ(aDone, 1);
    const Vec3 stoppedAt = b.transform().position();
    running.Kill();
    Run(20);
    // A plain kill keeps the value of that moment, with no jump to the end and no callback.
    EXPECT_EQ(b.transform().position(), stoppedAt);
    EXPECT_EQ(bDone, 0);
    waiting.Kill(true);
    EXPECT_EQ(aDone, 1) << "a finished tween completes only once";
}

TEST_F(TweenTest, StaleHandleNeverReachesTheTweenThatReusesItsSlot) {
    SceneObject& g = Make();
    Tween old = TweenMove(g.transform(), {1, 0, 0}, 1.f);
    old.Kill();
    Run(1);
    // Read after a frame has passed since the kill; the comparison below shows that the next tween
    // takes the old slot and adds none.
    const size_t pool = world.tweens().poolSize();
    bool oldCallback = false;
    int newDone = 0;
    Tween fresh = TweenMove(g.transform(), {2, 0, 0}, 0.3f).OnComplete([&] { ++newDone; });
    EXPECT_EQ(world.tweens().poolSize(), pool) << "the freed slot is reused";
    // If the handle went by slot alone, these calls would hit fresh: the delay of 10 s and the
    // endless loops would keep it from ending in three frames, and its callback would be replaced.
    old.OnComplete([&] { oldCallback = true; }).SetDelay(10.f).SetLoops(-1);
    old.Kill();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    Run(3);
    EXPECT_EQ(newDone, 1);
    EXPECT_FALSE(oldCallback);
    EXPECT_EQ(g.transform().position().x, 2.f);
}

TEST_F(TweenTest, KillTweensPicksATargetAndKillTweensOfTakesTheWholeObject) {
    SceneObject& g = Make();
    auto& sr = g.AddComponent<SpriteRenderer>();
    float value = 0.f;
    Tween move = TweenMove(g.transform(), {1, 0, 0}, 1.f);
    Tween scale = TweenScale(g.transform(), 2.f, 1.f);
    Tween color = TweenColor(sr, Color::Black(), 1.f);
    Tween custom = Tweens::To(
        g, [&] { return value; }, [&](float v) { value = v; }, 1.f, 1.f);
    // Goes by the target, which for move and scale is the transform; color targets the sprite
    // renderer and custom has only its owner, so both are left running.
    EXPECT_EQ(KillTweens(g.transform()), 2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_TRUE(color.IsActive());
    // Going by the whole object finds the remaining two, and true completes them: the colour is
    // black and value is 1 at once, without another frame.
    EXPECT_EQ(KillTweensOf(g, true), 2);
    EXPECT_EQ(sr.color, Color::Black());
    EXPECT_EQ(value, 1.f);
    EXPECT_FALSE(custom.IsActive());
    EXPECT_EQ(KillTweensOf(g), 0);
}

// ---- colours -------------------------------------------------------------------------------------------

TEST_F(TweenTest, ColorAndFadeTweensOfASpriteRenderer) {
    auto& full = Make().AddComponent<SpriteRenderer>();
    auto& faded = Make().AddComponent<SpriteRenderer>();
    faded.color = {0.2f, 0.4f, 0.6f, 1.f};
    TweenColor(full, {1, 0, 0, 0.5f}, 0.2f).SetEase(Ease::Linear);
    TweenFade(faded, 0.f, 0.2f).SetEase(Ease::Linear);
    Run(1);
    // Half of the way from the default white: green and blue fall from 1 to 0.5, and alpha from 1
    // to 0.75 on its way to 0.5.
    EXPECT_TRUE(Near(full.color, {1, 0.5f, 0.5f, 0.75f}));
    // Only alpha changes; a fade that wrote a whole colour would spoil the tint set above.
    EXPECT_TRUE(Near(faded.color, {0.2f, 0.4f, 0.6f, 0.5f}));
    Run(1);
    EXPECT_EQ(full.color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(faded.color, (Color{0.2f, 0.4f, 0.6f, 0.f}));
}

TEST_F(TweenTest, MaterialColorTweensTheRenderersOwnCopy) {
    Material shared{"glow", MaterialKind::GoldGlow, {0, 0, 1, 1}};
    auto& sr = Make().AddComponent<SpriteRenderer>();
    sr.sharedMaterial = &shared;
    int done = 0;
    TweenMaterialColor(sr, {0, 1, 0, 1}, 0.2f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    Run(1);
    // Halfway from blue to green. The start comes from the shared material, while the writes go to
    // the renderer's own copy.
    EXPECT_TRUE(Near(sr.material().color, {0, 0.5f, 0.5f, 1}));
    Run(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(sr.material().color, (Color{0, 1, 0, 1}));
    // The copy has to keep the rest of the material, not just take over the animated colour.
    EXPECT_EQ(sr.material().kind, MaterialKind::GoldGlow);
    EXPECT_EQ(shared.color, (Color{0, 0, 1, 1})) << "the shared material is left alone";
    EXPECT_EQ(sr.color, Color::White()) << "the renderer's own colour is a different thing";
}

TEST_F(TweenTest, GenericVec3AndColorTweensGoThroughTheirAccessors) {
    SceneObject& owner = Make();
    Vec3 v{1, 1, 1};
    Color c = Color::Black();
    Tweens::To(
        owner, [&] { return v; }, [&](Vec3 x) { v = x; }, Vec3{3, -1, 1}, 0.2f)
        .SetEase(Ease::Linear);
    Tweens::To(
        owner, [&] { return c; }, [&](Color x) { c = x; }, Color{1, 1, 1, 0}, 0.2f)
        .SetEase(Ease::Linear);
    Run(1);
    // Each component moves on its own: 1 to 3 is at 2, 1 to -1 is at 0, and 1 to 1 stays put.
    EXPECT_TRUE(Near(v, {2, 0, 1}));
    EXPECT_TRUE(Near(c, {0.5f, 0.5f, 0.5f, 0.5f}));
    Run(1);
    EXPECT_EQ(v, (Vec3{3, -1, 1}));
    EXPECT_EQ(c, (Color{1, 1, 1, 0}));
}

// ---- tweens started from callbacks, order and pooling ------------------------------------------------

TEST_F(TweenTest, TweenStartedInOnCompleteRunsFromTheNextFrame) {
    SceneObject& g = Make();
    std::vector<std::string> log;
    TweenMove(g.transform(), {2, 0, 0}, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
        log.push_back("first");
        TweenMove(g.transform(), {2, 4, 0}, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
            log.push_back("second");
        });
    });
    // The first tween ends in the second frame and its callback starts the other one. That one
    // must not advance in the same pass, so y is still 0 here and reaches 2 only a frame later.
    Run(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(g.transform().position(), (Vec3{2, 0, 0}));
    Run(1);
    EXPECT_TRUE(Near(g.transform().position(), {2, 2, 0}));
    Run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(g.transform().position(), (Vec3{2, 4, 0}));
}

TEST_F(TweenTest, ManyCallbacksStartingTweensWhileThePassRuns) {
    SceneObject& owner = Make();
    // Three blocks of 300: the first for the tweens started here, the other two for those started
    // from their callbacks.
    std::vector<float> values(300 * 3, 0.f);
    int completed = 0;
    for (size_t i = 0; i < 300; ++i) {
        Tweens::To(
            owner, [&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1.f, 0.1f)
            .OnComplete([&, i] {
                ++completed;
                // Two more each, forcing the pool to grow in the middle of the pass.
                for (size_t k = 1; k <= 2; ++k) {
                    // Gives each follow-up its own slot: i = 5 starts 305 and 605. Using j as the
                    // end value as well makes a mix-up between tweens visible.
                    size_t j = 300 * k + i;
                    Tweens::To(
                        owner, [&values, j] { return values[j]; }, [&values, j](float v) { values[j] = v; },
                        static_cast<float>(j), 0.1f)
                        .OnComplete([&] { ++completed; });
                }
            });
    }
    Run(1);
    // The 600 tweens started during this pass must not run in it, although each lasts just one
    // frame; they bring the count to 900 in the next.
    EXPECT_EQ(completed, 300);
    Run(1);
    EXPECT_EQ(completed, 900);
    // Also shows that the accessors of the running tweens survived the growth of the pool, since
    // each value sits in its own place.
    for (size_t j = 0; j < values.size(); ++j)
        EXPECT_EQ(values[j], j < 300 ? 1.f : static_cast<float>(j)) << j;
    EXPECT_EQ(world.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, UpdatesRunInCreationOrderAcrossReusedSlots) {
    SceneObject& owner = Make();
    std::vector<char> log;
    float sink = 0.f;
    // The setter ignores the value and notes only who was called, so the log is the order of
    // updates. Ten seconds keep all of them alive throughout the test.
    auto logger = [&](char name) {
        return Tweens::To(
            owner, [&] { return sink; }, [&log, name](float) { log.push_back(name); }, 1.f, 10.f);
    };
    Tween a = logger('a');
    logger('b');
    logger('c');
    a.Kill();
    Run(1);
    logger('d');  // takes the slot 'a' had
    // Drops the calls of the frame before, so that the log holds one pass only.
    log.clear();
    Run(1);
    // Going through the pool by slot would give d, b, c, because d sits where a was.
    EXPECT_EQ(log, (std::vector<char>{'b', 'c', 'd'}));
}

TEST_F(TweenTest, PoolStaysFlatWhileTweensComeAndGo) {
    SceneObject& g = Make();
    for (int i = 0; i < 10; ++i) TweenScale(g.transform(), 2.f, 0.1f);
    Run(1);
    const size_t pool = world.tweens().poolSize();
    // Ten tweens at once need ten slots. The fifty rounds that follow must manage with the same
    // ten, so finished tweens have to give theirs back each frame.
    EXPECT_EQ(pool, 10u);
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 10; ++i) TweenScale(g.transform(), static_cast<float>(round), 0.1f);
        Run(1);
    }
    EXPECT_EQ(world.tweens().poolSize(), pool);
    EXPECT_EQ(world.tweens().activeCount(), 0u);
}

// ---- bad input -----------------------------------------------------------------------------------------

TEST_F(TweenTest, BadDurationsJumpToTheEndOnTheFirstFrame) {
    // Durations that are negative, zero, NaN or infinite all count as no duration. None of them
    // can be divided by to get a usable progress.
    for (float duration : {-1.f, 0.f, std::nanf(""), INFINITY}) {
        SceneObject& g = Make();
        int done = 0;
        // Endless loops are asked for as well: with no duration they would never finish, so the
        // tween has to complete once regardless. It must do so within this pass, since the
        // callback refers to a local of the loop body.
        TweenMove(g.transform(), {3, 0, 0}, duration).SetLoops(-1).OnComplete([&] { ++done; });
        Run(1);
        EXPECT_EQ(done, 1) << duration;
        EXPECT_EQ(g.transform().position().x, 3.f) << duration;
    }
}

TEST_F(TweenTest, MissingAccessorsOrADeadOwnerGiveAnInactiveHandle) {
    SceneObject& g = Make();
    float value = 0.f;
    Tween noSetter = Tweens::To(
        g, [&] { return value; }, std::function<void(float)>{}, 1.f, 1.f);
    Tween noGetter = Tweens::To(
        g, std::function<float()>{}, [&](float v) { value = v; }, 1.f, 1.f);
    EXPECT_FALSE(noSetter.IsActive());
    EXPECT_FALSE(noGetter.IsActive());
    // Callers need not test the handle first: the whole chain does nothing on a tween that was
    // never created, and the same holds for a default Tween below.
    noSetter.SetEase(Ease::OutBack).OnComplete([] {}).Kill(true);
    EXPECT_FALSE(Tween().IsActive());
    Tween().SetDelay(1.f).Kill(true);

    SceneObject& doomed = Make();
    // Copied while the object still exists, because doomed may not be used after the frame that
    // removes it.
    const ObjectId doomedId = doomed.id();
    world.Destroy(doomed);
    Run(1);
    // Goes straight to the manager because that takes an id, the only way to name an owner that no
    // longer exists.
    Tween orphan = world.tweens().Custom(
        doomedId, [] { return TweenManager::Value{}; }, [](const TweenManager::Value&) {}, {}, 1.f);
    EXPECT_FALSE(orphan.IsActive());
    EXPECT_EQ(world.tweens().activeCount(), 0u);
}

}  // namespace
