/*
 * Reads colours and numbers from JSON into fields, raising LoadError through BadField for a value
 * of the wrong shape. BadField always throws, and its callers count on that by carrying on without
 * a return.
 */
#include "engine/scene/FieldTraits.h"

#include <charconv>

namespace engine {

namespace detail {

void BadField(const char* expected, const nlohmann::json& got) {
    std::string shown = got.dump();
    // Text over 60 bytes is cut to 57 plus three dots, so the shown part stays within 60.
    if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
    throw LoadError(std::string("expected ") + expected + ", got " + shown);
}

float ReadFloat(const nlohmann::json& v) {
    if (!v.is_number()) BadField("a number", v);
    return v.get<float>();
}

}  // namespace detail

bool ParseHexColor(std::string_view text, Color& out) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
    // Alpha stays 1 for the six-digit form: "#FF8000" gives 1, about 0.502, 0 and 1.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned byte = 0;
        const char* first = text.data() + 1 + i * 2;
        auto [ptr, ec] = std::from_chars(first, first + 2, byte, 16);
        // from_chars stops at the first character that is no hex digit, so "1G" yields 1 without
        // an error; only the end pointer shows that a digit was missing.
        if (ec != std::errc() || ptr != first + 2) return false;
        c[i] = static_cast<float>(byte) / 255.f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

void FieldTraits<Color>::Apply(Color& f, const nlohmann::json& v, LoadContext&) {
    if (v.is_string()) {
        if (!ParseHexColor(v.get<std::string>(), f))
            detail::BadField("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v);
        return;
    }
    if (!v.is_array() || v.size() < 3 || v.size() > 4) detail::BadField("a colour [r, g, b, a]", v);
    f = {detail::ReadFloat(v[0]), detail::ReadFloat(v[1]), detail::ReadFloat(v[2]),
         v.size() == 4 ? detail::ReadFloat(v[3]) : 1.f};
}

}  // namespace engine
