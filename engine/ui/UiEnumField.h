#pragma once

#include <initializer_list>
#include <string>

#include "engine/scene/FieldTraits.h"

namespace engine {

// Designer values of the toolkit's enums: the value's name ("MiddleCenter") or its number, so
// scene files stay readable and a typo is reported with the names that would have worked.
template <class E>
struct EnumEntry {
    const char* name;
    E value;
};

namespace detail {

template <class E>
void ApplyEnumField(E& f, const nlohmann::json& v, std::initializer_list<EnumEntry<E>> entries) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        for (const EnumEntry<E>& e : entries)
            if (s == e.name) {
                f = e.value;
                return;
            }
    } else if (v.is_number_integer()) {
        auto n = v.get<int64_t>();
        for (const EnumEntry<E>& e : entries)
            if (static_cast<int64_t>(e.value) == n) {
                f = e.value;
                return;
            }
    }
    std::string expected = "one of";
    const char* sep = " ";
    for (const EnumEntry<E>& e : entries) {
        expected += sep;
        expected += e.name;
        sep = ", ";
    }
    BadField(expected.c_str(), v);
}

}  // namespace detail

}  // namespace engine

// Declares the designer-field parser of a toolkit enum; define it with detail::ApplyEnumField.
#define ENGINE_UI_ENUM_FIELD(E)                                             \
    template <>                                                             \
    struct FieldTraits<E> {                                                 \
        static void Apply(E& f, const nlohmann::json& v, LoadContext& ctx); \
    };
