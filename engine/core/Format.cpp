/*
 * Turns numbers into text and fills composite patterns such as "{0,8:F2}". Fixed, grouped and
 * custom formats go through Decimal: the exact digits are expanded, rounded by RoundAt, then split
 * into integer and fraction parts. The general format instead rearranges the shortest round-trip
 * digits of the standard library. CompositeArgs parses each item, hands it to FormatItem and
 * rethrows its invalid_argument errors with the pattern and position added. Decimal text rounds
 * halves away from zero, whereas RoundHalfEven and RoundToInt round them to even.
 */
#include "engine/core/Format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace engine::fmtx {

namespace {

// The general format switches to scientific notation once the exponent reaches the larger of
// the digit count and these default precisions.
constexpr int kDoubleRoundTripDigits = 15;
// With this limit 1234567f (exponent 6) prints in full, while 1e7f (exponent 7) prints as "1E+07".
constexpr int kFloatRoundTripDigits = 7;
// Significant digits kept before a digit pattern is applied.
constexpr int kDoubleCustomDigits = 15;
// A float widened to double shows its binary error: 0.1f expands to 0.10000000149..., and keeping
// 7 digits brings back 0.1.
constexpr int kFloatCustomDigits = 7;

constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kInfinity = "∞";
constexpr std::string_view kNegativeInfinity = "-∞";

// Call only with NaN or an infinity: any other value would come out as an infinity. NaN is tested
// first because it compares false with 0.
std::string NonFinite(double v) {
    if (std::isnan(v)) return std::string(kNaN);
    return std::string(v < 0 ? kNegativeInfinity : kInfinity);
}

// A decimal number as 0.d1d2d3... x 10^scale: digits hold no leading or trailing zeros and are
// empty for zero (which still carries its sign).
struct Decimal {
    bool negative = false;
    std::string digits;
    // 123.45 has digits "12345" and scale 3, 1200 has "12" and 4, 0.0012 has "12" and -2.
    int scale = 0;
};

// The scale counts from the front, so dropping zeros at the end leaves the value alone. Zero gets
// scale 0, which gives it a single form.
void TrimTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.scale = 0;
}

// The exact decimal expansion of a double. A value with k fractional bits has exactly k decimal
// fractional digits, so printing that many is exact and needs no rounding.
Decimal ExactDecimal(double v) {
    Decimal d;
    d.negative = std::signbit(v);
    const double magnitude = std::fabs(v);
    if (magnitude == 0) return d;

    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    // The fraction lies in [0.5, 1), so 53 bits hold all of it and the cast to an integer loses
    // nothing.
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    // Trailing zero bits need no decimals. For 0.75 the exponent is 0 and the mantissa is 3 *
    // 2^51, so 53 - 0 - 51 = 2 digits are printed. Whole numbers give zero or less, hence the max.
    const int fractionalBits = std::max(0, 53 - exponent - std::countr_zero(mantissa));

    // Either at most 309 integer digits, or at most 16 integer digits and 1074 fractional ones.
    std::array<char, 1100> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::fixed, fractionalBits);
    const std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));

    // With no fractional digits the text has no point, and all of it is the integer part.
    const size_t point = std::min(text.find('.'), text.size());
    std::string all(text.substr(0, point));
    if (point < text.size()) all.append(text.substr(point + 1));
    // The search finds a digit because zero has already returned.
    const size_t firstNonZero = all.find_first_not_of('0');
    d.digits = all.substr(firstNonZero);
    // For 0.0625 the joined digits are "00625", the point is at 1 and the first non-zero digit at
    // 2, so the scale is -1: 0.625 x 10^-1.
    d.scale = static_cast<int>(point) - static_cast<int>(firstNonZero);
    TrimTrailingZeros(d);
    return d;
}

// Sign and magnitude come apart so that the whole range of both signed and unsigned 64-bit
// integers fits.
Decimal IntegerDecimal(bool negative, uint64_t magnitude) {
    Decimal d;
    d.negative = negative;
    if (magnitude == 0) return d;
    d.digits = fmt::format("{}", magnitude);
    d.scale = static_cast<int>(d.digits.size());
    TrimTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the first dropped one. Digits are
// exact here, so "first dropped digit >= 5" is exactly "remainder >= half".
void RoundAt(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The first dropped place is then a zero in front of the digits, so the value is under half a
    // unit and becomes zero. With two decimals, 0.0004 has scale -3 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    // A 9 that is raised turns into a trailing zero, so it is dropped and the carry moves left. If
    // no digit is left, the value becomes the next power of ten: 9.996 at two decimals keeps
    // "999", which turns into "1" with scale 2, or 10.00. The same branch serves keep == 0, where
    // 0.006 becomes 0.01.
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
        if (d.digits.empty()) {
            d.digits.push_back('1');
            d.scale += 1;
        } else {
            ++d.digits.back();
        }
    }
    // Rounding down can also leave zeros at the end, or no digits at all.
    TrimTrailingZeros(d);
}

// Empty for values below one, so each caller decides whether to show a "0". Trimmed zeros are put
// back here: digits "12" with scale 4 give "1200".
std::string IntegerDigits(const Decimal& d) {
    if (d.scale <= 0) return {};
    std::string s = d.digits.substr(0, static_cast<size_t>(d.scale));
    s.append(static_cast<size_t>(d.scale) - s.size(), '0');
    return s;
}

std::string FractionDigits(const Decimal& d, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        // The index is negative for zeros between the point and the first digit. With digits "12"
        // and scale -2, four places read indices -2 to 1 and give "0012".
        const int index = d.scale + i;
        s += (index >= 0 && index < static_cast<int>(d.digits.size())) ? d.digits[static_cast<size_t>(index)]
                                                                       : '0';
    }
    return s;
}

std::string Grouped(const std::string& digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: "1234567"
        // gets one before the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

void CheckDecimals(int decimals, std::string_view what) {
    if (decimals < 0 || decimals > kMaxDecimals) {
        throw std::out_of_range(
            fmt::format("{}: decimals must be between 0 and {}, got {}", what, kMaxDecimals, decimals));
    }
}

std::string FixedFromDecimal(Decimal d, int decimals, bool group) {
    // The digits to keep are those before the point plus the decimals: 123.456 with two decimals
    // keeps 3 + 2 = 5.
    RoundAt(d, d.scale + decimals);
    std::string integer = IntegerDigits(d);
    if (integer.empty()) integer.push_back('0');
    // The sign stays even when rounding leaves zero, so -0.001 with two decimals gives "-0.00".
    // CustomFromDecimal drops it in that case.
    std::string out = d.negative ? "-" : "";
    out += group ? Grouped(integer) : integer;
    if (decimals > 0) out += '.' + FractionDigits(d, decimals);
    return out;
}

struct CustomPattern {
    int minInteger = 0;
    bool group = false;
    int minFraction = 0;
    int maxFraction = 0;
};

[[noreturn]] void BadCustom(std::string_view pattern, std::string_view what) {
    throw std::invalid_argument(fmt::format("custom number format \"{}\": {}", pattern, what));
}

// Reads a pattern of '0', '#', ',' and one point into digit limits, and throws on anything else.
// "#,##0.0#" gives at least one integer digit, grouping, and one to two fraction digits.
CustomPattern ParseCustom(std::string_view pattern) {
    if (pattern.empty()) BadCustom(pattern, "empty pattern");
    const size_t point = std::min(pattern.find('.'), pattern.size());
    const std::string_view integer = pattern.substr(0, point);
    const std::string_view fraction = point < pattern.size() ? pattern.substr(point + 1) : std::string_view{};

    CustomPattern p;
    bool seenZero = false;
    for (size_t i = 0; i < integer.size(); ++i) {
        const char c = integer[i];
        if (c == '0' || c == '#') {
            // Once a '0' is seen, each later '#' counts as a required digit too, so "0##" asks for
            // three.
            seenZero = seenZero || c == '0';
            if (seenZero) ++p.minInteger;
        } else if (c == ',') {
            const bool digitBefore = i > 0 && integer[i - 1] != ',';
            const bool digitAfter = i + 1 < integer.size() && integer[i + 1] != ',';
            if (!digitBefore || !digitAfter) {
                BadCustom(pattern, fmt::format("',' at index {} must sit between digit placeholders", i));
            }
            // Where the comma stands does not matter; "0,0" also groups by threes.
            p.group = true;
        } else {
            BadCustom(pattern, fmt::format("unsupported character '{}' at index {}", c, i));
        }
    }
    for (size_t i = 0; i < fraction.size(); ++i) {
        const char c = fraction[i];
        if (c == '0') {
            // The last '0' sets the minimum, so a '#' before it is required as well: ".#0" always
            // shows two digits.
            p.minFraction = static_cast<int>(i) + 1;
        } else if (c != '#') {
            BadCustom(pattern, fmt::format("unsupported character '{}' at index {}", c, point + 1 + i));
        }
    }
    p.maxFraction = static_cast<int>(fraction.size());
    if (p.maxFraction > kMaxDecimals) BadCustom(pattern, "too many decimal placeholders");
    // A fraction alone is enough, so ".00" passes and "." does not.
    if (integer.find_first_of("0#") == std::string_view::npos && p.maxFraction == 0) {
        BadCustom(pattern, "no digit placeholder");
    }
    return p;
}

std::string CustomFromDecimal(Decimal d, const CustomPattern& p) {
    RoundAt(d, d.scale + p.maxFraction);
    std::string integer = IntegerDigits(d);
    // An integer part below one stays empty unless the pattern has a '0': "#.##" prints 0.5 as
    // ".5" and zero as an empty string.
    if (static_cast<int>(integer.size()) < p.minInteger) {
        integer.insert(0, static_cast<size_t>(p.minInteger) - integer.size(), '0');
    }
    std::string fraction = FractionDigits(d, p.maxFraction);
    while (static_cast<int>(fraction.size()) > p.minFraction && fraction.back() == '0') fraction.pop_back();

    // Looks at the digits after rounding, so -0.001 under "0.00" prints "0.00".
    std::string out = (d.negative && !d.digits.empty()) ? "-" : "";
    out += p.group ? Grouped(integer) : integer;
    if (!fraction.empty()) out += '.' + fraction;
    return out;
}

std::string CustomFloating(double v, std::string_view pattern, int significantDigits) {
    // Parsed before the finite check, so a bad pattern throws for NaN as well.
    const CustomPattern p = ParseCustom(pattern);
    if (!std::isfinite(v)) return NonFinite(v);
    Decimal d = ExactDecimal(v);
    // Rounding happens twice, here and again at the pattern's last place. The double 2.675 is
    // really 2.67499999999999982...; 15 digits make it 2.675, and "0.00" then gives 2.68, where
    // FormatFixed gives 2.67.
    RoundAt(d, significantDigits);
    return CustomFromDecimal(std::move(d), p);
}

// T must stay float for floats, because the shortest digits that round-trip depend on the type:
// 0.1f gives "0.1", while its double value would need many more.
template <class T>
std::string GeneralImpl(T v, int roundTripDigits) {
    if (!std::isfinite(v)) return NonFinite(v);
    if (v == 0) return std::signbit(v) ? "-0" : "0";

    // The standard library gives the shortest round-trip digits as "-d.ddde+XX".
    std::array<char, 64> buffer;
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    const bool negative = text.front() == '-';
    const size_t e = text.find('e');
    std::string digits;
    // Collects the digits without sign or point: "-1.2345e+03" gives "12345", and the exponent 3
    // is read below.
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    const std::string_view exponentText = text.substr(e + 1);
    // from_chars accepts a minus sign but not a plus, so the plus is stepped over.
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);

    const int count = static_cast<int>(digits.size());
    // 0.0001 has exponent -4 and stays plain, while 0.00001 becomes "1E-05". A number with more
    // digits than the default keeps plain form for longer, so scientific form is not used while
    // some digits would still follow the point.
    const bool scientific = exponent < -4 || exponent >= std::max(count, roundTripDigits);

    std::string out = negative ? "-" : "";
    if (scientific) {
        out += digits[0];
        if (count > 1) out += '.' + digits.substr(1);
        out += fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
    } else if (exponent >= 0) {
        // Exponent 3 means four integer digits: "12345" splits into 1234.5, and "12" is filled up
        // to 1200.
        const auto integerCount = static_cast<size_t>(exponent) + 1;
        out += digits.substr(0, integerCount);
        if (digits.size() > integerCount) {
            out += '.' + digits.substr(integerCount);
        } else {
            out.append(integerCount - digits.size(), '0');
        }
    } else {
        out += "0.";
        // 0.0012 has exponent -3, so two zeros stand between the point and its digits.
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

// Rounds to the nearest integer, halves to even, whatever the floating-point rounding mode is.
double RoundEven(double x) {
    double r = std::round(x);
    // std::round takes ties away from zero, so only an exact tie needs correcting: 2.5 rounds to
    // 3, then 2 * round(1.25) gives 2. For 3.5 the result stays 4.
    if (std::fabs(x - r) == 0.5) r = 2.0 * std::round(x * 0.5);
    return r;
}

// --- composite formatting -------------------------------------------------------------------------

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsFloating(const FormatArg& a) {
    return a.kind == FormatArg::Kind::Float || a.kind == FormatArg::Kind::Double;
}
double AsDouble(const FormatArg& a) {
    return a.kind == FormatArg::Kind::Float ? double{a.f} : a.d;
}

Decimal ArgDecimal(const FormatArg& a) {
    switch (a.kind) {
        case FormatArg::Kind::Int:
            // Negated as unsigned, since the lowest int64_t has no positive counterpart in its own
            // type.
            return IntegerDecimal(a.i < 0,
                                  a.i < 0 ? 0 - static_cast<uint64_t>(a.i) : static_cast<uint64_t>(a.i));
        case FormatArg::Kind::UInt:
            return IntegerDecimal(false, a.u);
        // FormatItem has already returned for text and booleans, and for NaN and infinities, which
        // ExactDecimal cannot expand.
        default:
            return ExactDecimal(AsDouble(a));
    }
}

std::string PlainText(const FormatArg& a) {
    switch (a.kind) {
        case FormatArg::Kind::Int:
            return ToString(a.i);
        case FormatArg::Kind::UInt:
            return ToString(a.u);
        case FormatArg::Kind::Float:
            return FormatGeneral(a.f);
        case FormatArg::Kind::Double:
            return FormatGeneral(a.d);
        case FormatArg::Kind::Bool:
            return ToString(a.b);
        case FormatArg::Kind::Text:
            return a.text;
    }
    return a.text;
}

// Formats one argument; throws std::invalid_argument describing an unusable format.
std::string FormatItem(const FormatArg& a, std::string_view itemFormat) {
    // Text and booleans ignore their format, so even an invalid one raises no error for them.
    if (itemFormat.empty() || a.kind == FormatArg::Kind::Text || a.kind == FormatArg::Kind::Bool)
        return PlainText(a);

    // One letter followed only by digits, such as "N" or "F2". Anything else is read as a custom
    // pattern, so "F2x" is rejected by ParseCustom.
    const bool standard =
        IsLetter(itemFormat[0]) && std::all_of(itemFormat.begin() + 1, itemFormat.end(), IsDigit);
    if (!standard) {
        if (a.kind == FormatArg::Kind::Float) return FormatCustom(a.f, itemFormat);
        if (a.kind == FormatArg::Kind::Double) return FormatCustom(a.d, itemFormat);
        return CustomFromDecimal(ArgDecimal(a), ParseCustom(itemFormat));
    }

    // Clearing this bit turns an ASCII lower-case letter into upper case; the test above has made
    // sure it is a letter.
    const char letter = static_cast<char>(itemFormat[0] & ~0x20);  // upper case
    const bool hasPrecision = itemFormat.size() > 1;
    // A letter and at most two digits get through, so the precision parsed below is 99 at most.
    if (itemFormat.size() > 3) {
        throw std::invalid_argument(
            fmt::format("format \"{}\": precision above {}", itemFormat, kMaxDecimals));
    }
    int precision = 0;
    if (hasPrecision)
        std::from_chars(itemFormat.data() + 1, itemFormat.data() + itemFormat.size(), precision);

    // Comes before the switch, so NaN and infinities print alike whatever the letter is.
    if (IsFloating(a) && !std::isfinite(AsDouble(a))) return NonFinite(AsDouble(a));
    switch (letter) {
        case 'F':
            return FixedFromDecimal(ArgDecimal(a), hasPrecision ? precision : 2, false);
        case 'N':
            return FixedFromDecimal(ArgDecimal(a), hasPrecision ? precision : 2, true);
        case 'G':
        case 'R':
            // "G0" passes as plain G, and digits after R are ignored.
            if (letter == 'G' && precision != 0) {
                throw std::invalid_argument(
                    fmt::format("format \"{}\": G with a digit count is not supported", itemFormat));
            }
            return PlainText(a);
        case 'D': {
            if (IsFloating(a)) {
                throw std::invalid_argument(
                    fmt::format("format \"{}\" needs an integer argument", itemFormat));
            }
            Decimal d = ArgDecimal(a);
            // Zero carries no digits, so its "0" is written here.
            std::string digits = d.digits.empty() ? "0" : IntegerDigits(d);
            if (static_cast<int>(digits.size()) < precision) {
                // The sign is not counted in the padding: -7 with "D3" gives "-007".
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            }
            std::string out = d.negative ? "-" : "";
            out += digits;
            return out;
        }
        default:
            throw std::invalid_argument(fmt::format("unsupported standard format \"{}\"", itemFormat));
    }
}

size_t CodePoints(std::string_view s) {
    // In UTF-8 every byte after the first of a character has the form 10xxxxxx, so skipping those
    // counts "∞" as one, not three.
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

[[noreturn]] void BadPattern(std::string_view pattern, size_t position, std::string_view what) {
    throw std::invalid_argument(
        fmt::format("composite format \"{}\": {} at position {}", pattern, what, position));
}

}  // namespace

std::string FormatGeneral(double v) {
    return GeneralImpl(v, kDoubleRoundTripDigits);
}
std::string FormatGeneral(float v) {
    return GeneralImpl(v, kFloatRoundTripDigits);
}

std::string FormatFixed(double v, int decimals) {
    CheckDecimals(decimals, "FormatFixed");
    if (!std::isfinite(v)) return NonFinite(v);
    // Rounds the exact binary value, not its short decimal form: 2.675 is stored slightly low and
    // gives "2.67", while 0.125 is exact and gives "0.13".
    return FixedFromDecimal(ExactDecimal(v), decimals, false);
}

std::string FormatGrouped(double v, int decimals) {
    CheckDecimals(decimals, "FormatGrouped");
    if (!std::isfinite(v)) return NonFinite(v);
    return FixedFromDecimal(ExactDecimal(v), decimals, true);
}

std::string FormatCustom(double v, std::string_view pattern) {
    return CustomFloating(v, pattern, kDoubleCustomDigits);
}

std::string FormatCustom(float v, std::string_view pattern) {
    return CustomFloating(v, pattern, kFloatCustomDigits);
}

double RoundHalfEven(double v, int decimals) {
    if (decimals < 0 || decimals > 15) {
        throw std::out_of_range(
            fmt::format("RoundHalfEven: decimals must be between 0 and 15, got {}", decimals));
    }
    // Doubles this large are already integers; scaling them could overflow.
    if (!(std::fabs(v) < 1e16)) return v;
    static constexpr std::array<double, 16> kPowers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double power = kPowers[static_cast<size_t>(decimals)];
    // The tie is judged after scaling: 0.125 with two decimals becomes 12.5, then 12, and returns
    // 0.12.
    return RoundEven(v * power) / power;
}

int RoundToInt(float v) {
    if (std::isnan(v)) return 0;
    const double r = RoundEven(v);
    // Clamped before the cast, because converting an out-of-range value to int is undefined. The
    // comparison is made in double, which holds INT_MAX exactly where float does not. Infinities
    // end up here too.
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

// Copies literal text and replaces each {index,width:format} item; "{0,8:F2}" with 3.14159 gives
// "3.14" after four spaces. Throws std::invalid_argument on malformed input, but arguments that no
// item names are ignored.
std::string CompositeArgs(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    const size_t n = pattern.size();
    size_t pos = 0;
    const auto skipSpaces = [&] {
        while (pos < n && pattern[pos] == ' ') ++pos;
    };
    const auto readNumber = [&](std::string_view what) {
        if (pos >= n || !IsDigit(pattern[pos])) BadPattern(pattern, pos, fmt::format("expected {}", what));
        size_t value = 0;
        while (pos < n && IsDigit(pattern[pos])) {
            value = value * 10 + static_cast<size_t>(pattern[pos] - '0');
            // Checked after each digit, so a long run of digits stops at 999,999 and cannot
            // overflow.
            if (value >= 1'000'000) BadPattern(pattern, pos, fmt::format("{} too large", what));
            ++pos;
        }
        return value;
    };

    while (pos < n) {
        const char c = pattern[pos];
        if (c == '}') {
            if (pos + 1 < n && pattern[pos + 1] == '}') {
                out += '}';
                pos += 2;
                continue;
            }
            BadPattern(pattern, pos, "stray '}' (write \"}}\" for a literal brace)");
        }
        if (c != '{') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < n && pattern[pos + 1] == '{') {
            out += '{';
            pos += 2;
            continue;
        }

        // The brace's position is kept for errors that concern the whole item, such as a missing
        // end.
        const size_t itemStart = pos++;
        if (pos >= n) BadPattern(pattern, itemStart, "unclosed '{'");
        const size_t index = readNumber("an argument index");
        skipSpaces();
        long alignment = 0;
        if (pos < n && pattern[pos] == ',') {
            ++pos;
            skipSpaces();
            const bool left = pos < n && pattern[pos] == '-';
            if (left) ++pos;
            const auto width = static_cast<long>(readNumber("an alignment width"));
            // A negative width aligns to the left, so the sign also picks the side that is padded
            // below.
            alignment = left ? -width : width;
            skipSpaces();
        }
        std::string_view itemFormat;
        // Errors from FormatItem are reported at this position, the first character after the
        // colon.
        size_t formatStart = pos;
        if (pos < n && pattern[pos] == ':') {
            formatStart = ++pos;
            while (pos < n && pattern[pos] != '}' && pattern[pos] != '{') ++pos;
            // Braces have no escape inside a format: the first '}' ends the item and a '{' is
            // refused.
            if (pos < n && pattern[pos] == '{') BadPattern(pattern, pos, "'{' inside a format item");
            itemFormat = pattern.substr(formatStart, pos - formatStart);
        }
        // Must come before the next test, which reads pattern[pos].
        if (pos >= n) BadPattern(pattern, itemStart, "unclosed '{'");
        if (pattern[pos] != '}')
            BadPattern(pattern, pos, fmt::format("unexpected '{}' in a format item", pattern[pos]));
        ++pos;
        if (index >= args.size()) {
            BadPattern(pattern, itemStart,
                       fmt::format("argument index {} with only {} argument(s)", index, args.size()));
        }

        std::string text;
        try {
            text = FormatItem(args[index], itemFormat);
        } catch (const std::invalid_argument& e) {
            BadPattern(pattern, formatStart, e.what());
        }
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        const size_t length = CodePoints(text);
        // Text as wide as the field or wider gets no padding and is never cut.
        const std::string padding(width > length ? width - length : 0, ' ');
        out += alignment < 0 ? text + padding : padding + text;
    }
    return out;
}

}  // namespace engine::fmtx
