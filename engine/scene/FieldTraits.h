#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/scene/LoadContext.h"

namespace engine {

// How a template value is written into a field of type F. Specialised per field type; a value
// of the wrong shape throws LoadError with the reason (the loader adds file and place).
template <class F, class Enable = void>
struct FieldTraits;

namespace detail {
[[noreturn]] void BadField(const char* expected, const nlohmann::json& got);
float ReadFloat(const nlohmann::json& v);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static void Apply(bool& f, const nlohmann::json& v, LoadContext&) {
        if (!v.is_boolean()) detail::BadField("a boolean", v);
        f = v.get<bool>();
    }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>> {
    static void Apply(F& f, const nlohmann::json& v, LoadContext&) {
        if (!v.is_number_integer()) detail::BadField("an integer", v);
        if constexpr (std::is_unsigned_v<F>) {
            if (v.is_number_unsigned() || v.get<int64_t>() >= 0) {
                f = static_cast<F>(v.get<uint64_t>());
                return;
            }
            detail::BadField("a non-negative integer", v);
        } else {
            f = static_cast<F>(v.get<int64_t>());
        }
    }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_enum_v<F>>> {
    static void Apply(F& f, const nlohmann::json& v, LoadContext&) {
        if (!v.is_number_integer()) detail::BadField("an integer enum value", v);
        f = static_cast<F>(v.get<int64_t>());
    }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static void Apply(F& f, const nlohmann::json& v, LoadContext&) {
        f = static_cast<F>(detail::ReadFloat(v));
    }
};

template <>
struct FieldTraits<std::string> {
    static void Apply(std::string& f, const nlohmann::json& v, LoadContext&) {
        if (!v.is_string()) detail::BadField("a string", v);
        f = v.get<std::string>();
    }
};

template <>
struct FieldTraits<Vec2> {
    static void Apply(Vec2& f, const nlohmann::json& v, LoadContext&) {
        if (!v.is_array() || v.size() != 2) detail::BadField("[x, y]", v);
        f = {detail::ReadFloat(v[0]), detail::ReadFloat(v[1])};
    }
};

template <>
struct FieldTraits<Vec3> {
    static void Apply(Vec3& f, const nlohmann::json& v, LoadContext&) {
        if (!v.is_array() || v.size() < 2 || v.size() > 3) detail::BadField("[x, y, z]", v);
        f = {detail::ReadFloat(v[0]), detail::ReadFloat(v[1]), v.size() == 3 ? detail::ReadFloat(v[2]) : 0.f};
    }
};

// Colours are [r, g, b, a] in 0..1 or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static void Apply(Color& f, const nlohmann::json& v, LoadContext& ctx);
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static void Apply(std::vector<E>& f, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_array()) detail::BadField("an array", v);
        f.clear();
        f.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) FieldTraits<E>::Apply(f[i], v[i], ctx);
    }
};

bool ParseHexColor(std::string_view text, Color& out);

}  // namespace engine
