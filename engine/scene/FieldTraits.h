#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/FieldType.h"
#include "engine/scene/Handle.h"

namespace engine {

class SceneObject;

// The FieldType of a designer field of C++ type F: FieldTraits<F>::Type(). Specialised per
// field type; a type without one cannot be a designer field.
template <class F, class Enable = void>
struct FieldTraits;

namespace detail {

template <class F>
void SetInteger(void* field, int64_t value) {
    *static_cast<F*>(field) = static_cast<F>(value);
}

template <class F>
void SetFloat(void* field, float value) {
    *static_cast<F*>(field) = static_cast<F>(value);
}

template <class E>
struct VectorOps {
    static_assert(!std::is_same_v<E, bool>, "a list of booleans cannot be a designer field");
    static void Resize(void* list, size_t count) {
        auto& v = *static_cast<std::vector<E>*>(list);
        v.clear();
        v.resize(count);
    }
    static void* At(void* list, size_t index) { return &(*static_cast<std::vector<E>*>(list))[index]; }
};

template <class T>
void SetReference(void* field, SceneObject* object, Component* component) {
    if constexpr (std::is_same_v<T, SceneObject>)
        *static_cast<Handle<T>*>(field) = Handle<T>(object);
    else
        *static_cast<Handle<T>*>(field) = Handle<T>(static_cast<T*>(component));
}

template <class T>
void SetAsset(void* field, const void* asset) {
    *static_cast<const T**>(field) = static_cast<const T*>(asset);
}

}  // namespace detail

template <>
struct FieldTraits<bool> {
    static const FieldType& Type() {
        static const FieldType type(FieldKind::Bool);
        return type;
    }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>> {
    static const FieldType& Type() {
        static const FieldType type = [] {
            FieldType t(FieldKind::Integer);
            t.setInteger = &detail::SetInteger<F>;
            t.isUnsigned = std::is_unsigned_v<F>;
            t.size = sizeof(F);
            return t;
        }();
        return type;
    }
};

// Plain enums take their number; ENGINE_NAMED_ENUM_FIELD gives an enum names as well.
template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_enum_v<F>>> {
    static const FieldType& Type() {
        static const FieldType type = [] {
            FieldType t(FieldKind::Enum);
            t.setInteger = &detail::SetInteger<F>;
            t.size = sizeof(F);
            return t;
        }();
        return type;
    }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static const FieldType& Type() {
        static const FieldType type = [] {
            FieldType t(FieldKind::Float);
            t.setFloat = &detail::SetFloat<F>;
            t.size = sizeof(F);
            return t;
        }();
        return type;
    }
};

template <>
struct FieldTraits<std::string> {
    static const FieldType& Type() {
        static const FieldType type(FieldKind::String);
        return type;
    }
};

template <>
struct FieldTraits<Vec2> {
    static const FieldType& Type() {
        static const FieldType type(FieldKind::Vec2);
        return type;
    }
};

template <>
struct FieldTraits<Vec3> {
    static const FieldType& Type() {
        static const FieldType type(FieldKind::Vec3);
        return type;
    }
};

template <>
struct FieldTraits<Color> {
    static const FieldType& Type() {
        static const FieldType type(FieldKind::Color);
        return type;
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static const FieldType& Type() {
        static const FieldType type = [] {
            FieldType t(FieldKind::List);
            t.element = &FieldTraits<E>::Type();
            t.resize = &detail::VectorOps<E>::Resize;
            t.at = &detail::VectorOps<E>::At;
            return t;
        }();
        return type;
    }
};

// Designer fields that point at other objects of the same template or scene. A Handle<T> to a
// component takes the first T on the object the path names.
template <class T>
struct FieldTraits<Handle<T>> {
    static const FieldType& Type() {
        static const FieldType type = [] {
            FieldType t(FieldKind::Reference);
            if constexpr (!std::is_same_v<T, SceneObject>) t.target = &T::StaticType;
            t.setReference = &detail::SetReference<T>;
            return t;
        }();
        return type;
    }
};

// An asset field holds `const T*`; the loader finds the asset by key.
template <class T>
struct AssetFieldTraits {
    static const FieldType& Type() {
        static const FieldType type = [] {
            FieldType t(FieldKind::Asset);
            t.assetType = &typeid(const T*);
            t.setAsset = &detail::SetAsset<T>;
            return t;
        }();
        return type;
    }
};

// An enum that templates may spell by name ("MiddleCenter") or by number; a name that is not
// listed is reported with the names that would have worked.
template <class E>
FieldType NamedEnumField(std::initializer_list<std::pair<const char*, E>> names) {
    FieldType t(FieldKind::Enum);
    t.setInteger = &detail::SetInteger<E>;
    t.size = sizeof(E);
    for (const auto& [name, value] : names) t.enumNames.push_back({name, static_cast<int64_t>(value)});
    return t;
}

// A struct field whose members are designer fields of their own, written in a file as an object
// with any of them: RecordField<ColorBlock>("a colour block object ...", "colour block")
//     .Member("normalColor", &ColorBlock::normalColor)...
template <class R>
class RecordField {
public:
    RecordField(std::string shape, std::string memberNoun) : type_{FieldKind::Record} {
        type_.shape = std::move(shape);
        type_.memberNoun = std::move(memberNoun);
    }
    template <class F>
    RecordField& Member(std::string name, F R::*member) {
        type_.members.push_back({std::move(name), &FieldTraits<F>::Type(), [member](void* record) -> void* {
                                     return &(static_cast<R*>(record)->*member);
                                 }});
        return *this;
    }
    operator FieldType() const { return type_; }  // what a Type() keeps

private:
    FieldType type_;
};

}  // namespace engine

// Makes `const T*` a designer field that takes an asset key. Used beside each asset type.
#define ENGINE_ASSET_FIELD(T) \
    template <>               \
    struct FieldTraits<const T*> : AssetFieldTraits<T> {};

// Declares the designer field of an enum spelled by name; define Type() with NamedEnumField.
#define ENGINE_NAMED_ENUM_FIELD(E)      \
    template <>                         \
    struct FieldTraits<E> {             \
        static const FieldType& Type(); \
    };
