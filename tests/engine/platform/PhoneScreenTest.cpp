/*
 * Checks the size type for a phone's screen in two ways, each driven by a table. Parse must turn
 * text such as "2400x1080" into a size or refuse it as a whole, and FitInside must shrink a size
 * into given bounds while keeping its shape. Single tests cover the default size and the smallest
 * result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/platform/PhoneScreen.h"

using engine::PhoneScreen;

namespace {

struct ParseCase {
    std::string text;
    std::optional<PhoneScreen> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's text when a case fails,
// so it has to stay in the same namespace as ParseCase.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class PhoneScreenParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PhoneScreenParse, ReadsWidthTimesHeightAndNothingElse) {
    EXPECT_EQ(PhoneScreen::Parse(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PhoneScreenParse,
    ::testing::Values(ParseCase{"2400x1080", PhoneScreen{2400, 1080}},
                      ParseCase{"2048x1536", PhoneScreen{2048, 1536}}, ParseCase{"1x1", PhoneScreen{1, 1}},
                      ParseCase{"2400", std::nullopt}, ParseCase{"2400x", std::nullopt},
                      ParseCase{"x1080", std::nullopt}, ParseCase{"0x1080", std::nullopt},
                      ParseCase{"2400x-1080", std::nullopt}, ParseCase{"2400X1080", std::nullopt},
                      ParseCase{"2400x1080x3", std::nullopt}, ParseCase{" 2400x1080", std::nullopt},
                      ParseCase{"", std::nullopt}));

TEST(PhoneScreen, DefaultsToALandscapeTwentyByNinePhone) {
    PhoneScreen s;
    EXPECT_EQ(s.width, 2400);
    EXPECT_EQ(s.height, 1080);
}

struct FitCase {
    PhoneScreen screen;
    int boundsW, boundsH;
    PhoneScreen expected;
};

class PhoneScreenFit : public ::testing::TestWithParam<FitCase> {};

// The window keeps the phone's shape (within a pixel of rounding) and the bounds hold it.
TEST_P(PhoneScreenFit, KeepsTheShapeInsideTheBounds) {
    const FitCase& c = GetParam();
    PhoneScreen got = c.screen.FitInside(c.boundsW, c.boundsH);
    EXPECT_EQ(got, c.expected);
    EXPECT_LE(got.width, c.boundsW);
    EXPECT_LE(got.height, c.boundsH);
    // Rounding a side moves it by less than a pixel, which the tolerance of 1 / height allows for:
    // 1728 / 778 is about 2.2211 against 2.2222, a gap of 0.0011 under the limit of 0.0013.
    EXPECT_NEAR(static_cast<double>(got.width) / got.height,
                static_cast<double>(c.screen.width) / c.screen.height, 1.0 / got.height + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, PhoneScreenFit,
                         ::testing::Values(
                             // wider than the desktop: the width decides
                             FitCase{{2400, 1080}, 1728, 972, {1728, 778}},
                             // a tablet on a wide desktop: the height decides
                             FitCase{{2048, 1536}, 1728, 972, {1296, 972}},
                             // room enough: never blown up past the phone's own pixels
                             FitCase{{2400, 1080}, 3840, 2160, {2400, 1080}},
                             FitCase{{2400, 1080}, 2400, 1080, {2400, 1080}}));

TEST(PhoneScreen, FitsNothingSmallerThanAPixel) {
    // The scale is 24 / 2400 = 0.01, so a height of 10 would round from 0.1 down to 0; it is held
    // at 1 instead.
    EXPECT_EQ((PhoneScreen{2400, 10}.FitInside(24, 1000)), (PhoneScreen{24, 1}));
}

}  // namespace
