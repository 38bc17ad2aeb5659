// Groups of named numbers read from and written to JSON text.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/assets/NumberTable.h"

namespace {

using Status = engine::NumberTable::Status;

TEST(NumberTableTest, WritesWholeNumbersAsIntegersAndReadsBackWhatItWrote) {
    engine::NumberTable table;
    table.groups["normal"]["bestScore"] = 14925;
    // 100.25 has an exact binary form, so the groups can be compared for equality after the round
    // trip.
    table.groups["normal"]["longestSurvival"] = 100.25;
    table.groups["video"]["bestScore"] = 0;
    const std::string text = engine::WriteNumberTable(table);
    // The comma directly after 14925 rules out a ".0" ending. The 0 is the last member of its
    // group, so a line break follows it.
    EXPECT_NE(text.find("\"bestScore\": 14925,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"bestScore\": 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"longestSurvival\": 100.25"), std::string::npos) << text;

    const engine::NumberTable back = engine::ReadNumberTable(text);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.groups, table.groups);
    EXPECT_EQ(back.Get("normal", "bestScore", -1), 14925);
    // The fallback answers both for an unknown member and for an unknown group.
    EXPECT_EQ(back.Get("normal", "missing", -1), -1);
    EXPECT_EQ(back.Get("debug", "bestScore", -1), -1);
}

struct BadCase {
    const char* text;
    Status status;
    const char* errorMentions;
};

// Shows the text itself in failure output instead of the bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class NumberTableReadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(NumberTableReadTest, TellsNoTableFromBadTextAndSaysWhy) {
    const BadCase& c = GetParam();
    const engine::NumberTable t = engine::ReadNumberTable(c.text);
    EXPECT_EQ(t.status, c.status);
    EXPECT_FALSE(t.ok());
    // Nothing read before the fault may remain, so a caller cannot mistake half a table for a
    // whole one.
    EXPECT_TRUE(t.groups.empty());
    EXPECT_NE(t.error.find(c.errorMentions), std::string::npos) << t.error;
}

// A wrong value is reported by its place, such as normal.bestScore, and a wrong group by its name.
// true is not taken for the number 1, and 1e400 is refused because it exceeds the largest double,
// about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberTableReadTest,
    ::testing::Values(BadCase{"", Status::NoTable, ""}, BadCase{" \n\t", Status::NoTable, ""},
                      BadCase{"null", Status::NoTable, ""},
                      BadCase{"{\"normal\": {\"bestScore\": 1", Status::Invalid, "parse"},
                      BadCase{"[1, 2]", Status::Invalid, "object"},
                      BadCase{R"({"normal": 3})", Status::Invalid, "\"normal\""},
                      BadCase{R"({"normal": {"bestScore": "many"}})", Status::Invalid, "normal.bestScore"},
                      BadCase{R"({"normal": {"bestScore": true}})", Status::Invalid, "normal.bestScore"},
                      BadCase{R"({"normal": {"bestScore": 1e400}})", Status::Invalid, ""}));

}  // namespace
