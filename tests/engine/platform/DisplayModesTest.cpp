// The mode a phone asks for: the fastest refresh rate at the display's own size.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/DisplayModes.h"

namespace {

using engine::Resolution;

struct ModeCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    std::string name;
    std::vector<Resolution> modes;
    // The display's current size, which a mode must match exactly before its refresh rate is
    // compared.
    int width, height;
    // Empty when no listed mode has the current size, which includes an empty list.
    std::optional<Resolution> expected;
};

class DisplayModesTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModesTest, PicksTheFastestModeAtTheCurrentSize) {
    const ModeCase& c = GetParam();
    // The result is one of the offered modes or nullopt, so a caller has to be ready to keep the
    // mode it has.
    EXPECT_EQ(engine::HighestRefreshMode(c.modes, c.width, c.height), c.expected);
}

// The first row puts 120 between 60 and 90, so picking simply the first or the last entry would
// fail. A rate of 0 stands for an unknown one and compares as the slowest, which is why 60 beats
// it although it is listed later.
INSTANTIATE_TEST_SUITE_P(
    Modes, DisplayModesTest,
    ::testing::Values(ModeCase{"PanelOf60_90_120",
                               {{2400, 1080, 60}, {2400, 1080, 120}, {2400, 1080, 90}},
                               2400,
                               1080,
                               Resolution{2400, 1080, 120}},
                      // A faster mode at another size would rescale the game: it is left alone.
                      ModeCase{"FasterModeAtAnotherSize",
                               {{1600, 720, 144}, {2400, 1080, 90}, {2400, 1080, 60}},
                               2400,
                               1080,
                               Resolution{2400, 1080, 90}},
                      ModeCase{"OneModeOnly", {{1920, 1080, 60}}, 1920, 1080, Resolution{1920, 1080, 60}},
                      ModeCase{"UnknownRateLosesToAKnownOne",
                               {{1920, 1080, 0}, {1920, 1080, 60}},
                               1920,
                               1080,
                               Resolution{1920, 1080, 60}},
                      // Width and height both count: the rotated size is another mode.
                      ModeCase{"RotatedSizeIsNotTheSame",
                               {{1080, 2400, 120}, {2400, 1080, 60}},
                               2400,
                               1080,
                               Resolution{2400, 1080, 60}},
                      ModeCase{"NoModeOfThatSize", {{1280, 720, 60}}, 1920, 1080, std::nullopt},
                      ModeCase{"NoModesAtAll", {}, 1920, 1080, std::nullopt}),
    [](const ::testing::TestParamInfo<ModeCase>& p) { return p.param.name; });

}  // namespace
