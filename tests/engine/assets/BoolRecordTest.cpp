// Records of named booleans read from and written to JSON text.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/assets/BoolRecord.h"

namespace {

using Status = engine::BoolRecord::Status;

struct ReadCase {
    const char* text;
    Status status;
    int members;
    bool a;  // member "a", or the fallback true when absent
};

// GoogleTest finds PrintTo by argument lookup and shows the text in place of the raw bytes of the
// struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class BoolRecordReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BoolRecordReadTest, TellsARecordFromNoValueAndFromBadText) {
    const ReadCase& c = GetParam();
    engine::BoolRecord r = engine::ReadBoolRecord(c.text);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.ok(), c.status == Status::Record);
    EXPECT_EQ(static_cast<int>(r.values.size()), c.members);
    // The fallback is true, so false can only come from a member that was read. {"a": false}
    // trailing expects true and no members: bad text leaves nothing behind, not even what stood
    // before the fault.
    EXPECT_EQ(r.Get("a", true), c.a);
}

// Blank text and null count as no record, while {} is a record with no members. A leading UTF-8
// byte order mark is skipped. One member that is not a boolean makes the whole text invalid.
INSTANTIATE_TEST_SUITE_P(
    Texts, BoolRecordReadTest,
    ::testing::Values(
        ReadCase{R"({"a": false, "b": true})", Status::Record, 2, false},
        ReadCase{R"({"b": false})", Status::Record, 1, true}, ReadCase{"{}", Status::Record, 0, true},
        ReadCase{"\xEF\xBB\xBF{\"a\": false}", Status::Record, 1, false},
        ReadCase{"", Status::NoRecord, 0, true}, ReadCase{" \r\n\t", Status::NoRecord, 0, true},
        ReadCase{"null", Status::NoRecord, 0, true}, ReadCase{"{\"a\": fals", Status::Invalid, 0, true},
        ReadCase{"{\"a\": false} trailing", Status::Invalid, 0, true},
        ReadCase{"{\"a\": 1}", Status::Invalid, 0, true},
        ReadCase{"{\"b\": false, \"a\": \"no\"}", Status::Invalid, 0, true},
        ReadCase{"[true]", Status::Invalid, 0, true}, ReadCase{"true", Status::Invalid, 0, true}));

TEST(BoolRecordWriteTest, WritesOneMemberPerLineInTheGivenOrder) {
    // Zeta comes before Alpha here, so a writer that sorted its names would fail.
    const std::string text = engine::WriteBoolRecord({{"Zeta", true}, {"Alpha", false}});
    EXPECT_EQ(text, "{\n    \"Zeta\": true,\n    \"Alpha\": false\n}\n");
    engine::BoolRecord back = engine::ReadBoolRecord(text);
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(back.Get("Zeta", false));
    EXPECT_FALSE(back.Get("Alpha", true));
}

}  // namespace
