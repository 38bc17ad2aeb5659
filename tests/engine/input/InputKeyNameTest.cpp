/*
 * Checks the mapping between key codes and their names in both directions. KeyName gives the text
 * for a code, and KeyFromName finds the code while ignoring case, or returns nothing for an
 * unknown name. One test walks every listed key, a table covers chosen names and near misses, and
 * the last test covers single lookups and an out-of-range code.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "engine/input/KeyCode.h"

using namespace engine;

namespace {

TEST(InputKeyNames, EveryKeyRoundTripsThroughItsUniqueName) {
    std::set<std::string> seen;
    // The list leaves out None, hence one entry fewer than kKeyCodeCount.
    ASSERT_EQ(AllKeyCodes().size(), static_cast<size_t>(kKeyCodeCount - 1));
    for (KeyCode k : AllKeyCodes()) {
        ASSERT_NE(k, KeyCode::None);
        std::string name = KeyName(k);
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
        EXPECT_EQ(KeyFromName(name), k) << name;
    }
}

std::string Lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, hence the cast through unsigned char.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// An empty key means the name must not be found. That differs from KeyCode::None, which the name
// "None" does map to.
struct NameCase {
    const char* name;
    std::optional<KeyCode> key;
};

class KnownNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(KnownNames, MapToTheirKeyAndBack) {
    const NameCase& c = GetParam();
    EXPECT_EQ(KeyFromName(c.name), c.key);
    if (c.key) {
        EXPECT_EQ(Lower(KeyName(*c.key)), Lower(c.name)) << "the name differs only in case";
    }
}

// F13, JoystickButton20 and Keypad10 are each one past the last valid number, and a leading space
// is not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownNames,
    ::testing::Values(NameCase{"Space", KeyCode::Space}, NameCase{"F12", KeyCode::F12},
                      NameCase{"F1", KeyCode::F1}, NameCase{"Keypad0", KeyCode::Keypad0},
                      NameCase{"Keypad9", KeyCode::Keypad9},
                      NameCase{"JoystickButton7", KeyCode::JoystickButton7},
                      NameCase{"JoystickButton19", KeyCode::JoystickButton19},
                      NameCase{"Alpha5", KeyCode::Alpha5}, NameCase{"BackQuote", KeyCode::BackQuote},
                      NameCase{"LeftShift", KeyCode::LeftShift}, NameCase{"Mouse2", KeyCode::Mouse2},
                      NameCase{"UpArrow", KeyCode::UpArrow}, NameCase{"KeypadEnter", KeyCode::KeypadEnter},
                      NameCase{"A", KeyCode::A}, NameCase{"Z", KeyCode::Z}, NameCase{"space", KeyCode::Space},
                      NameCase{"leftcontrol", KeyCode::LeftControl}, NameCase{"None", KeyCode::None},
                      NameCase{"", std::nullopt}, NameCase{"Spacebar", std::nullopt},
                      NameCase{"F13", std::nullopt}, NameCase{"JoystickButton20", std::nullopt},
                      NameCase{"Keypad10", std::nullopt}, NameCase{" Space", std::nullopt}));

TEST(InputKeyNames, NamesOfSampleKeysAndOutOfRangeValue) {
    EXPECT_STREQ(KeyName(KeyCode::Space), "Space");
    EXPECT_STREQ(KeyName(KeyCode::JoystickButton0), "JoystickButton0");
    EXPECT_STREQ(KeyName(KeyCode::KeypadPeriod), "KeypadPeriod");
    // kKeyCodeCount is one past the last code.
    EXPECT_STREQ(KeyName(static_cast<KeyCode>(kKeyCodeCount)), "Unknown");
    EXPECT_EQ(JoystickButtonKey(7), KeyCode::JoystickButton7);
    EXPECT_EQ(MouseButtonKey(2), KeyCode::Mouse2);
}

}  // namespace
