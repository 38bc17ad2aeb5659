#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

// The number texts the game shows. One fixed culture: '.' for decimals, ',' for groups, "NaN",
// "∞", "-∞".
namespace engine::fmtx {

// Shortest round-trip text: the fewest digits that read back to the same value.
// Rule: with the value written d.ddd × 10^e, the
// text is scientific ("1.5E+10", "1E-05": 'E', a sign, at least two exponent digits) when e < -4 or
// e >= P, with P = 17 for double and 9 for float (the digit counts that always round-trip, which
// the shortest digits never exceed); otherwise it is plain ("0.0001", "100", "12345678",
// "123456790" for 123456789f). Negative zero keeps its sign ("-0").
std::string FormatGeneral(double v);
std::string FormatGeneral(float v);

// Fixed decimals ("F<decimals>"): exactly `decimals` digits after the point, rounded from the exact binary
// value, ties (only possible when the binary value is exactly halfway) away from zero: 2.675 ->
// "2.67" (the double is below 2.675), 0.125 -> "0.13", 2.5 with 0 decimals -> "3". A negative value
// that rounds to zero keeps its sign ("-0.00"). Floats go through the same path
// since their exact value is the same as a double's. Throws std::out_of_range unless
// 0 <= decimals <= kMaxDecimals.
inline constexpr int kMaxDecimals = 99;
std::string FormatFixed(double v, int decimals);

// Grouped decimals ("N<decimals>"): as FormatFixed with ',' between groups of three integer digits.
std::string FormatGrouped(double v, int decimals);

// Digit patterns made of '0' (digit, always shown), '#' (digit, shown when
// significant), one '.' and ',' between integer placeholders (group separator); e.g. "0.00",
// "#,##0.##", "00". The value is first rounded to 15 significant digits (a float to 7) and then
// half away from zero at the last placeholder, so a pattern can differ from fixed decimals:
// 2.675 with "0.00" is "2.68" while "F2" gives "2.67". A value that rounds to zero loses its
// minus sign ("0.00"). Throws std::invalid_argument naming the pattern for anything else
// (literals, sections, exponents, percent).
std::string FormatCustom(double v, std::string_view pattern);
std::string FormatCustom(float v, std::string_view pattern);
inline std::string FormatCustom00(double v) {
    return FormatCustom(v, "0.00");
}
inline std::string FormatCustom00(float v) {
    return FormatCustom(v, "0.00");
}

// Rounds to `decimals` places with halves to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> -0.
// Scales by 10^decimals, rounds to even and scales back, so a value that is not exact in binary
// rounds as its scaled double does. NaN and infinities pass through.
// Throws std::out_of_range unless 0 <= decimals <= 15.
double RoundHalfEven(double v, int decimals = 0);

// Nearest integer, halves to even. Values beyond the int range
// saturate and NaN gives 0 instead of an undefined conversion.
int RoundToInt(float v);

template <std::integral T>
requires(!std::same_as<T, bool>) std::string ToString(T v) {
    return fmt::format("{}", v);
}
inline std::string ToString(double v) {
    return FormatGeneral(v);
}
inline std::string ToString(float v) {
    return FormatGeneral(v);
}
inline std::string ToString(bool v) {
    return v ? "True" : "False";
}

// One argument of Composite: a number (keeping whether it was integer, float or double, since
// their texts differ), a bool or a piece of text.
struct FormatArg {
    enum class Kind { Int, UInt, Float, Double, Bool, Text };

    template <std::signed_integral T>
    requires(!std::same_as<T, char>) FormatArg(T v)
        : kind(Kind::Int), i(v) {}  // NOLINT: implicit so Composite can take any value
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v)
        : kind(Kind::UInt), u(v) {}                                   // NOLINT
    FormatArg(float v) : kind(Kind::Float), f(v) {}                   // NOLINT
    FormatArg(double v) : kind(Kind::Double), d(v) {}                 // NOLINT
    FormatArg(bool v) : kind(Kind::Bool), b(v) {}                     // NOLINT
    FormatArg(char c) : kind(Kind::Text), text(1, c) {}               // NOLINT
    FormatArg(std::string_view s) : kind(Kind::Text), text(s) {}      // NOLINT
    FormatArg(const std::string& s) : kind(Kind::Text), text(s) {}    // NOLINT
    FormatArg(const char* s) : kind(Kind::Text), text(s ? s : "") {}  // NOLINT

    Kind kind;
    int64_t i = 0;
    uint64_t u = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    std::string text;
};

// Composite patterns: "{index[,alignment][:format]}" items, "{{" and "}}" for literal braces.
// Formats: none (ToString), F/Fn, N/Nn, D/Dn (integers only), G or R (shortest) and the custom
// patterns of FormatCustom; text and bools ignore the format. A positive alignment
// pads on the left, a negative one on the right. Patterns come from game code, never from
// players, so a malformed one (unclosed or stray brace, bad or missing index, unsupported format)
// throws std::invalid_argument whose message quotes the pattern and gives the character position.
std::string CompositeArgs(std::string_view pattern, std::span<const FormatArg> args);

template <class... Args>
std::string Composite(std::string_view pattern, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return CompositeArgs(pattern, list);
}

}  // namespace engine::fmtx
