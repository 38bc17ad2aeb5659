#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class TypeInfo;

// What a designer field holds, in terms every file format can fill: the template loader reads a
// value of the field's kind and writes it through the field's address. Bool, String, Vec2, Vec3,
// Color and Call fields are exactly bool, std::string, Vec2, Vec3, Color and PersistentCall;
// the other kinds write through the setters of their FieldType.
enum class FieldKind : uint8_t {
    Bool,
    Integer,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Enum,       // a number, or one of `enumNames` when there are any
    List,       // values of `element`
    Reference,  // another object of the same template or scene, or its component of type `target`
    Asset,      // an asset by key, of type `assetType`
    Record,     // named members, each a field of its own
    Call,       // a designer-set call of a named operation (PersistentCall)
};

struct FieldType;

struct EnumName {
    std::string name;
    int64_t value;
};

struct RecordMember {
    std::string name;
    const FieldType* type;
    std::function<void*(void* record)> address;
};

// Built once per C++ field type by FieldTraits<F>::Type(); only the members of its kind are set.
struct FieldType {
    explicit FieldType(FieldKind k) : kind(k) {}

    FieldKind kind;

    // Integer and Enum.
    void (*setInteger)(void* field, int64_t value) = nullptr;
    bool isUnsigned = false;
    std::vector<EnumName> enumNames;

    // Float.
    void (*setFloat)(void* field, float value) = nullptr;

    // Integer, Enum and Float: the field's size in bytes, so its value can be read back raw.
    uint8_t size = 0;

    // List: `resize` empties the list and makes `count` default elements.
    const FieldType* element = nullptr;
    void (*resize)(void* list, size_t count) = nullptr;
    void* (*at)(void* list, size_t index) = nullptr;
    bool nullIsEmpty = false;  // a missing list may be written as null

    // Reference: `target` is null for a reference to the object itself. `setReference` with
    // nulls empties the field.
    const TypeInfo& (*target)() = nullptr;
    void (*setReference)(void* field, SceneObject* object, Component* component) = nullptr;

    // Asset: the loader knows how to find an asset of `assetType` (typeid of `const T*`).
    const std::type_info* assetType = nullptr;
    void (*setAsset)(void* field, const void* asset) = nullptr;

    // Record: `shape` says what a value must look like; `memberNoun` names the record in
    // "unknown <noun> member".
    std::vector<RecordMember> members;
    std::string shape;
    std::string memberNoun;
};

}  // namespace engine
