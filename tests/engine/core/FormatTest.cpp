/*
 * Pins the exact text and rounding of the engine::fmtx functions, mostly with tables of inputs and
 * expected results. The functions differ in which digits they round: FormatFixed works from the
 * exact binary value, while FormatCustom first cuts a double to 15 significant digits and a float
 * to 7, so 2.675 gives 2.67 from one and 2.68 from the other. Composite reaches both kinds of
 * formatting through the text after an item's colon. Two random sweeps with fixed seeds compare
 * results with the C library, so a failure repeats on the next run.
 */
#include "engine/core/Format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/core/Random.h"

namespace engine::fmtx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The value type is a parameter so that float rows stay float and reach the float formatting;
// stored as double, 0.1f would print the digits of its binary error.
template <class T>
struct Case {
    T value;
    const char* expected;
};

// The rows agree with shortest digits that read back, written plainly while the integer part has
// no more places than the larger of 15 and the digit count. So 1e15 (16 places, one digit) turns
// scientific, but 9007199254740992 (16 places, 16 digits) stays plain. On the small side the
// switch falls between 0.0001 and 1e-5.
TEST(FormatTest, GeneralDouble) {
    const Case<double> cases[] = {
        {1.5, "1.5"},
        {0.1, "0.1"},
        {100.0, "100"},
        {12.5, "12.5"},
        {0.25, "0.25"},
        {3.14159, "3.14159"},
        {-4567.89101, "-4567.89101"},
        {2147483648.0, "2147483648"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-5, "1E-05"},
        {1.2345e-5, "1.2345E-05"},
        {1.5e10, "15000000000"},
        {9007199254740992.0, "9007199254740992"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {123456789012345680.0, "1.2345678901234568E+17"},
        {1e17, "1E+17"},
        {123456789012345680000.0, "1.2345678901234568E+20"},
        {1e100, "1E+100"},
        {DBL_MAX, "1.7976931348623157E+308"},
        {-DBL_MAX, "-1.7976931348623157E+308"},
        {5e-324, "5E-324"},
        {0.0, "0"},
        {-0.0, "-0"},
        {kNaN, "NaN"},
        {kInf, "∞"},
        {-kInf, "-∞"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.expected) << c.expected;
}

// The same pattern holds with 7 in place of 15: 1e7f has 8 places and one digit and turns
// scientific, while 16777216.f needs all 8 digits and stays plain.
TEST(FormatTest, GeneralFloat) {
    const Case<float> cases[] = {
        {1.5f, "1.5"},
        {0.1f, "0.1"},
        {100.f, "100"},
        {12.5f, "12.5"},
        {3.14159f, "3.14159"},
        {1.f / 3.f, "0.33333334"},
        {0.0001f, "0.0001"},
        {1e-5f, "1E-05"},
        {1.5e10f, "1.5E+10"},
        {1234567.f, "1234567"},
        {1e7f, "1E+07"},
        {16777216.f, "16777216"},
        {12345678.f, "12345678"},
        {16777216.f, "16777216"},
        {123456789.f, "1.2345679E+08"},
        {1e9f, "1E+09"},
        {2147483648.f, "2.1474836E+09"},
        {FLT_MAX, "3.4028235E+38"},
        {1e-45f, "1E-45"},
        {-0.f, "-0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<float>::infinity(), "-∞"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.expected) << c.expected;
}

// Raw random bits reach every exponent, tiny and huge alike, which drawing from a numeric range
// would hardly do. The float takes the upper half of the same draw.
TEST(FormatTest, GeneralReadsBackToTheSameValue) {
    Random r(1);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = r.NextU64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        float f;
        const auto bits32 = static_cast<uint32_t>(bits >> 32);
        std::memcpy(&f, &bits32, sizeof f);
        // NaN and the infinities are left out: NaN never equals itself, and strtod does not read
        // the infinity sign.
        if (std::isfinite(d)) {
            ASSERT_EQ(std::strtod(FormatGeneral(d).c_str(), nullptr), d) << FormatGeneral(d);
        }
        if (std::isfinite(f)) {
            ASSERT_EQ(std::strtof(FormatGeneral(f).c_str(), nullptr), f) << FormatGeneral(f);
        }
    }
}

struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};

// An exact tie needs a value that binary can hold, such as 0.125 = 1/8, which goes to 0.13. A
// decimal such as 2.675 is stored slightly low and so is no tie at all. Negative values that round
// to zero keep their sign here, and 9.996 shows a carry that lengthens the integer part.
TEST(FormatTest, FixedRoundsTheExactBinaryValueTiesAwayFromZero) {
    const FixedCase cases[] = {
        {12.5, 1, "12.5"},
        {12.5, 2, "12.50"},
        {2.675, 2, "2.67"},  // the double is 2.67499999...
        {1.005, 2, "1.00"},  // 1.00499999...
        {0.125, 2, "0.13"},  // exact ties
        {0.375, 2, "0.38"},
        {-0.125, 2, "-0.13"},
        {0.0625, 3, "0.063"},
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {99.5, 0, "100"},
        {9.996, 2, "10.00"},
        {123.456, 0, "123"},
        {1.0 / 3.0, 5, "0.33333"},
        {0.1, 20, "0.10000000000000000555"},
        {1e20, 1, "100000000000000000000.0"},
        {5e-324, 3, "0.000"},
        {0.0, 2, "0.00"},
        {-0.0, 2, "-0.00"},
        {-0.001, 2, "-0.00"},
        {static_cast<double>(2.675f), 2, "2.67"},
        {static_cast<double>(0.1f), 2, "0.10"},
        {kNaN, 2, "NaN"},
        {-kInf, 2, "-∞"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected) << c.value << " F" << c.decimals;
    }
}

TEST(FormatTest, FixedAgreesWithPrintfAwayFromTies) {
    // printf rounds the exact value too, only breaking ties differently; random 52-bit mantissas
    // are practically never ties.
    Random r(2);
    for (int i = 0; i < 20000; ++i) {
        // Range excludes its upper end, so the scale runs from 10^-3 to 10^7. Value() returns a
        // float with few significant bits; the small second term fills the low bits of the double,
        // which keeps ties rare.
        const double v = (r.Value() - 0.5) * std::pow(10.0, r.Range(-3, 8)) + r.Value() * 1e-9;
        const int decimals = r.Range(0, 9);
        // Values stay near 5e6 at most, so a sign, seven digits, a point and nine decimals fit
        // with much room to spare.
        char expected[128];
        std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
        ASSERT_EQ(FormatFixed(v, decimals), expected) << v << " F" << decimals;
    }
}

TEST(FormatTest, FixedRejectsBadDecimals) {
    EXPECT_THROW(FormatFixed(1.0, -1), std::out_of_range);
    EXPECT_THROW(FormatFixed(1.0, kMaxDecimals + 1), std::out_of_range);
    EXPECT_THROW(FormatGrouped(1.0, -1), std::out_of_range);
    // The limit itself is accepted, and the size is the digit 1, the point and kMaxDecimals zeros.
    EXPECT_EQ(FormatFixed(1.0, kMaxDecimals).size(), static_cast<size_t>(kMaxDecimals + 2));
}

TEST(FormatTest, GroupedSeparatesThousands) {
    // Grouping has to follow rounding: 999.999 has no separator until it becomes 1,000.00.
    const FixedCase cases[] = {
        {1234567.891, 2, "1,234,567.89"}, {-1234.5, 0, "-1,235"}, {999.999, 2, "1,000.00"}, {12, 0, "12"},
        {123456, 1, "123,456.0"},         {0.5, 2, "0.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGrouped(c.value, c.decimals), c.expected) << c.expected;
}

struct CustomCase {
    double value;
    const char* pattern;
    const char* expected;
};

// Rounding happens twice: to 15 significant digits, then to the places in the pattern with ties
// away from zero. 1.005 is stored just below the tie, becomes 1.00500000000000 in the first step
// and ends as 1.01. Unlike FormatFixed, a result that rounds to zero loses its minus sign, and "#"
// prints nothing for zero.
TEST(FormatTest, CustomPatternsOnDoubles) {
    const CustomCase cases[] = {
        {12.5, "0.00", "12.50"},
        {0.125, "0.00", "0.13"},
        {2.675, "0.00", "2.68"},  // 15 significant digits first: 2.67500000000000
        {1.005, "0.00", "1.01"},
        {99.995, "0.00", "100.00"},
        {-3.14159, "0.0", "-3.1"},
        {-0.001, "0.00", "0.00"},
        {-0.0, "0.00", "0.00"},
        {7, "00", "07"},
        {7.5, "0", "8"},
        {0.5, "#.##", ".5"},
        {0.0, "#", ""},
        {1.2, "0.0#", "1.2"},
        {1.234, "0.0#", "1.23"},
        {1234.5, "#,##0.0", "1,234.5"},
        {1234567, "#,#", "1,234,567"},
        {1e20, "0.00", "100000000000000000000.00"},
        {kNaN, "0.00", "NaN"},
        {kInf, "0.00", "∞"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCustom(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
    }
    // FormatCustom00 has to give the same result as the "0.00" pattern, including the first cut to
    // 15 digits.
    EXPECT_EQ(FormatCustom00(2.675), "2.68");
    EXPECT_EQ(FormatCustom00(0.375), "0.38");
}

TEST(FormatTest, CustomPatternsOnFloatsKeepSevenDigitsFirst) {
    // 0.015f is 0.0149999996...: seven digits give 0.01500000, which then rounds up, whereas the
    // same value as a double keeps its fifteen digits 0.0149999996647239 and rounds down.
    EXPECT_EQ(FormatCustom00(0.015f), "0.02");
    EXPECT_EQ(FormatCustom00(static_cast<double>(0.015f)), "0.01");
    // FormatFixed has no seven-digit step, so it sees the value below the tie and rounds down.
    EXPECT_EQ(FormatFixed(0.015f, 2), "0.01");
    EXPECT_EQ(FormatCustom00(12.5f), "12.50");
    EXPECT_EQ(FormatCustom(3.14159f, "0.0"), "3.1");
}

TEST(FormatTest, CustomRejectsUnsupportedPatterns) {
    for (const char* pattern : {"", "0.0s", "0,", ",0", "0,,0", "0;0", "0%", "0.0.0", "0.00E+0", "."}) {
        // EXPECT_THROW could not look at the message, which must quote the rejected pattern. An
        // exception of another type passes the handler and fails the test.
        try {
            FormatCustom(1.0, pattern);
            ADD_FAILURE() << "accepted \"" << pattern << "\"";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + pattern + "\""), std::string::npos)
                << e.what();
        }
    }
}

// Ties go to the even neighbour, unlike in the text formatters: 0.125 to two places is 0.12 here,
// but "0.13" from FormatFixed. 1e16 + 2 has no fractional bits, so rounding to three places must
// return it unchanged.
TEST(FormatTest, RoundHalfEvenLikeMathRound) {
    struct RoundCase {
        double value;
        int decimals;
        double expected;
    };
    const RoundCase cases[] = {
        {0.5, 0, 0},           {1.5, 0, 2},
        {2.5, 0, 2},           {3.5, 0, 4},
        {-1.5, 0, -2},         {-2.5, 0, -2},
        {2.4, 0, 2},           {2.6, 0, 3},
        {0.125, 2, 0.12},      {0.375, 2, 0.38},
        {1.25, 1, 1.2},        {123.456, 2, 123.46},
        {-123.456, 1, -123.5}, {1e16 + 2, 3, 1e16 + 2},
        {0.1, 15, 0.1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    }
    EXPECT_EQ(RoundHalfEven(-0.5), 0.0);
    // -0.0 compares equal to 0.0, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(RoundHalfEven(-0.5)));
    EXPECT_TRUE(std::isnan(RoundHalfEven(kNaN, 2)));
    EXPECT_EQ(RoundHalfEven(-kInf, 2), -kInf);
    EXPECT_THROW(RoundHalfEven(1.0, -1), std::out_of_range);
    // 15 decimals is accepted in the table above, which makes 16 the first count refused.
    EXPECT_THROW(RoundHalfEven(1.0, 16), std::out_of_range);
}

// 2147483520 is the largest float below 2^31, so it must convert exactly, and anything larger is
// held at INT_MAX. A plain cast of an out-of-range float or NaN to int is undefined in C++, which
// is why these inputs have fixed answers.
TEST(FormatTest, RoundToIntHalvesToEvenAndSaturates) {
    const std::pair<float, int> cases[] = {
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {-0.5f, 0},
        {-1.5f, -2},
        {2.4f, 2},
        {2.6f, 3},
        {-2.6f, -3},
        {2147483520.f, 2147483520},
        {1e10f, INT_MAX},
        {-1e10f, INT_MIN},
        {std::numeric_limits<float>::infinity(), INT_MAX},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (auto [value, expected] : cases) EXPECT_EQ(RoundToInt(value), expected) << value;
}

TEST(FormatTest, ToStringConveniences) {
    // The magnitude of INT64_MIN does not fit in int64_t, so negating it before printing the
    // digits would overflow.
    EXPECT_EQ(ToString(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(ToString(UINT32_MAX), "4294967295");
    EXPECT_EQ(ToString(-42), "-42");
    EXPECT_EQ(ToString(true), "True");
    // Float needs its own path: widened to double first, 0.1f would print as 0.10000000149011612.
    EXPECT_EQ(ToString(0.1f), "0.1");
    EXPECT_EQ(ToString(0.1), "0.1");
}

struct CompositeCase {
    const char* pattern;
    const char* expected;
};

TEST(FormatTest, CompositeItems) {
    // Indexes refer to the arguments of the call below: 0 is 12.5, 1 is 3, 2 is "Ann", 3 is 0.125,
    // 4 is 2.675f, 5 is -7, 6 is true, 7 is 1234567.891 and 8 is infinity. Alignment counts
    // characters, not bytes: the infinity sign gets two spaces in a width of 3 although UTF-8
    // stores it in three bytes. A string ignores its format, and doubled braces print as one.
    const CompositeCase cases[] = {
        {"", ""},
        {"{0}", "12.5"},
        {"{0} {0}", "12.5 12.5"},
        {"{2} has {1} lives", "Ann has 3 lives"},
        {"{0:F2}", "12.50"},
        {"{0:G}", "12.5"},
        {"{0 }", "12.5"},
        {"{3:F2}|{3:0.00}", "0.13|0.13"},
        {"{4}|{4:F2}|{4:0.00}", "2.675|2.67|2.68"},
        {"{1:F1}|{1:D3}|{5:D3}|{5:0.00}", "3.0|003|-007|-7.00"},
        {"{6}", "True"},
        {"{7:N2}|{7:#,##0.0}|{7:F}", "1,234,567.89|1,234,567.9|1234567.89"},
        {"[{1,4}|{1,-4}|{2,5}|{8,3}]", "[   3|3   |  Ann|  ∞]"},
        {"{2:F2}", "Ann"},
        {"{{{1}}}", "{3}"},
        {"{{0}} }}{{", "{0} }{"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Composite(c.pattern, 12.5, 3, "Ann", 0.125, 2.675f, -7, true, 1234567.891,
                            std::numeric_limits<float>::infinity()),
                  c.expected)
            << c.pattern;
    }
    EXPECT_EQ(Composite("no items {{}}"), "no items {}");
    EXPECT_EQ(Composite("{0}{1}{2}", std::string("s"), std::string_view("v"), 'c'), "svc");
    // The largest uint64_t would come out as -1 if arguments were all carried as int64_t.
    EXPECT_EQ(Composite("{0}/{1}", uint64_t{18446744073709551615ULL}, INT64_MIN),
              "18446744073709551615/-9223372036854775808");
}

TEST(FormatTest, CompositeErrorsNameThePatternAndPosition) {
    // The position is a zero-based offset into the pattern, and what it points at depends on the
    // error. An unclosed item or an index with no argument reports the opening brace. A bad format
    // reports where the format starts, so "ok {1:0.0x}" gives 6, not the 9 of the 'x'.
    struct ErrorCase {
        const char* pattern;
        size_t position;
        const char* mentions;
    };
    const ErrorCase cases[] = {
        {"{0", 0, "unclosed"},
        {"abc {1", 4, "unclosed"},
        {"{0:F2", 0, "unclosed"},
        {"}", 0, "stray '}'"},
        {"a } b", 2, "stray '}'"},
        {"{x}", 1, "argument index"},
        {"{}", 1, "argument index"},
        {"{-1}", 1, "argument index"},
        {"{2}", 0, "argument index 2 with only 2"},
        {"{0,}", 3, "alignment width"},
        {"{0x}", 2, "unexpected 'x'"},
        {"{0:{}", 3, "'{' inside"},
        {"{0:Q}", 3, "unsupported standard format"},
        {"{0:G5}", 3, "not supported"},
        {"{0:D2}", 3, "integer"},
        {"ok {1:0.0x}", 6, "unsupported character 'x'"},
    };
    for (const auto& c : cases) {
        try {
            // Two arguments make 0 and 1 the valid indexes. The first is a double so that "D2",
            // which takes integers, is refused for it.
            Composite(c.pattern, 1.5, 2);
            ADD_FAILURE() << "accepted \"" << c.pattern << "\"";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(std::string("\"") + c.pattern + "\""), std::string::npos) << message;
            EXPECT_NE(message.find("at position " + std::to_string(c.position)), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace engine::fmtx
