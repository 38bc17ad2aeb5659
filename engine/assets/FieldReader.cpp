#include "engine/assets/FieldReader.h"

#include <cmath>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonFile.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/HexColor.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/PersistentCall.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

namespace engine {

namespace {

using nlohmann::json;

[[noreturn]] void BadField(const std::string& expected, const json& got) {
    throw LoadError("expected " + expected + ", got " + Shown(got));
}

// A float field takes what survives the conversion: a value that overflows to infinity or
// underflows to zero would leave the field silently wrong (an invisible sprite, say).
float ReadFloat(const json& v) {
    if (!v.is_number()) BadField("a number", v);
    const double d = v.get<double>();
    const auto f = static_cast<float>(d);
    if (!std::isfinite(f) || (f == 0.f && d != 0.0)) BadField("a number within the range of a float", v);
    return f;
}

void ReadInteger(const FieldType& type, void* field, const json& v) {
    if (!v.is_number_integer()) BadField("an integer", v);
    if (!type.isUnsigned) return type.setInteger(field, v.get<int64_t>());
    if (!v.is_number_unsigned() && v.get<int64_t>() < 0) BadField("a non-negative integer", v);
    type.setInteger(field, static_cast<int64_t>(v.get<uint64_t>()));
}

void ReadEnum(const FieldType& type, void* field, const json& v) {
    if (type.enumNames.empty()) {
        if (!v.is_number_integer()) BadField("an integer enum value", v);
        return type.setInteger(field, v.get<int64_t>());
    }
    for (const EnumName& e : type.enumNames)
        if ((v.is_string() && v.get_ref<const std::string&>() == e.name) ||
            (v.is_number_integer() && v.get<int64_t>() == e.value))
            return type.setInteger(field, e.value);
    std::string expected = "one of";
    const char* sep = " ";
    for (const EnumName& e : type.enumNames) {
        expected += sep + e.name;
        sep = ", ";
    }
    BadField(expected, v);
}

Vec2 ReadVec2(const json& v) {
    if (!v.is_array() || v.size() != 2) BadField("[x, y]", v);
    return {ReadFloat(v[0]), ReadFloat(v[1])};
}

Vec3 ReadVec3(const json& v) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) BadField("[x, y, z]", v);
    return {ReadFloat(v[0]), ReadFloat(v[1]), v.size() == 3 ? ReadFloat(v[2]) : 0.f};
}

// Colours are [r, g, b, a] in 0..1 or "#RRGGBB" / "#RRGGBBAA".
Color ReadColor(const json& v, Color current) {
    if (v.is_string()) {
        if (!ParseHexColor(v.get_ref<const std::string&>(), current))
            BadField("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v);
        return current;
    }
    if (!v.is_array() || v.size() < 3 || v.size() > 4) BadField("a colour [r, g, b, a]", v);
    return {ReadFloat(v[0]), ReadFloat(v[1]), ReadFloat(v[2]), v.size() == 4 ? ReadFloat(v[3]) : 1.f};
}

void ReadList(const FieldType& type, void* field, const json& v, LoadContext& ctx) {
    if (v.is_null() && type.nullIsEmpty) return type.resize(field, 0);
    if (!v.is_array()) BadField("an array", v);
    type.resize(field, v.size());
    for (size_t i = 0; i < v.size(); ++i) ReadField(*type.element, type.at(field, i), v[i], ctx);
}

// Object references are {"path": "Muzzle/Tip"} (null: no object); false for null.
bool ReadReferencePath(const json& v, std::string& path) {
    if (v.is_null()) return false;
    if (!v.is_object() || v.size() != 1 || !v.contains("path") || !v["path"].is_string())
        BadField("an object reference {\"path\": \"A/B\"} or null", v);
    path = v["path"].get<std::string>();
    return true;
}

SceneObject& ResolveReference(LoadContext& ctx, const std::string& path) {
    SceneObject* g = ctx.FindByPath(path);
    if (!g) throw LoadError("no object at path \"" + path + "\"");
    return *g;
}

// In a template the path starts at its root ("" or "." is the root itself); in a scene its first
// name is a root object's. The path is resolved after the whole file is built, so it may name an
// object that comes later.
void ReadReference(const FieldType& type, void* field, const json& v, LoadContext& ctx) {
    type.setReference(field, nullptr, nullptr);
    std::string path;
    if (!ReadReferencePath(v, path)) return;
    ctx.Defer([&type, field, &ctx, path = std::move(path)] {
        SceneObject& g = ResolveReference(ctx, path);
        if (!type.target) return type.setReference(field, &g, nullptr);
        Component* c = g.GetComponent(type.target());
        if (!c) throw LoadError("object at path \"" + path + "\" has no " + type.target().name());
        type.setReference(field, &g, c);
    });
}

const void* LoadAsset(const std::type_info& assetType, AssetDatabase& db, const std::string& key) {
    if (assetType == typeid(const Sprite*)) return db.LoadSprite(key);
    if (assetType == typeid(const Material*)) return db.LoadMaterial(key);
    if (assetType == typeid(const AudioClip*)) return db.LoadClip(key);
    if (assetType == typeid(const Template*)) return db.LoadTemplate(key);
    throw std::logic_error(std::string("no loader for asset fields of type ") + assetType.name());
}

// Asset fields hold a key string (null or "" for none); the asset is loaded with the template
// (its load builds it once) and comes from memory at every instantiation. A key written in a file
// that names no asset is a load error: a deleted image or a mistyped template would otherwise
// leave a sprite invisible or a spawner idle with nothing said. Keys that code looks up at run
// time (the game's catalogues) still come back empty when missing.
void ReadAsset(const FieldType& type, void* field, const json& v, LoadContext& ctx) {
    if (v.is_null()) return type.setAsset(field, nullptr);
    if (!v.is_string()) BadField("an asset key string or null", v);
    const std::string& key = v.get_ref<const std::string&>();
    if (key.empty() || !ctx.assets()) return type.setAsset(field, nullptr);
    const void* asset = LoadAsset(*type.assetType, *ctx.assets(), key);
    if (!asset) throw LoadError("no asset \"" + key + "\"");
    type.setAsset(field, asset);
}

// Members that are left out keep their defaults.
void ReadRecord(const FieldType& type, void* field, const json& v, LoadContext& ctx) {
    if (!v.is_object()) BadField(type.shape, v);
    for (const auto& [key, value] : v.items()) {
        const RecordMember* member = nullptr;
        for (const RecordMember& m : type.members)
            if (m.name == key) member = &m;
        if (!member) throw LoadError("unknown " + type.memberNoun + " member \"" + key + "\"");
        ReadField(*member->type, member->address(field), value, ctx);
    }
}

void ReadCall(PersistentCall& f, const json& v, LoadContext& ctx) {
    if (!v.is_object() || !v.contains("target") || !v.contains("method") || !v["method"].is_string())
        BadField("an event listener {\"target\": {\"path\": ...}, \"method\": \"Name\"}", v);
    f = PersistentCall{};
    f.method = v["method"].get<std::string>();
    if (f.method.empty()) BadField("a non-empty listener method name", v["method"]);
    if (v.contains("component")) {
        if (!v["component"].is_string()) BadField("a component type name", v["component"]);
        f.component = v["component"].get<std::string>();
    }
    std::string path;
    if (!ReadReferencePath(v["target"], path)) BadField("a listener target object", v["target"]);
    ctx.Defer([&f, &ctx, path = std::move(path)] {
        f.target = Handle<SceneObject>(&ResolveReference(ctx, path));
        detail::CheckPersistentCall(f, path);
    });
}

}  // namespace

void ReadField(const FieldType& type, void* field, const json& v, LoadContext& ctx) {
    switch (type.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) BadField("a boolean", v);
            *static_cast<bool*>(field) = v.get<bool>();
            return;
        case FieldKind::Integer:
            return ReadInteger(type, field, v);
        case FieldKind::Float:
            return type.setFloat(field, ReadFloat(v));
        case FieldKind::String:
            if (!v.is_string()) BadField("a string", v);
            *static_cast<std::string*>(field) = v.get<std::string>();
            return;
        case FieldKind::Vec2:
            *static_cast<Vec2*>(field) = ReadVec2(v);
            return;
        case FieldKind::Vec3:
            *static_cast<Vec3*>(field) = ReadVec3(v);
            return;
        case FieldKind::Color: {
            auto* color = static_cast<Color*>(field);
            *color = ReadColor(v, *color);
            return;
        }
        case FieldKind::Enum:
            return ReadEnum(type, field, v);
        case FieldKind::List:
            return ReadList(type, field, v, ctx);
        case FieldKind::Reference:
            return ReadReference(type, field, v, ctx);
        case FieldKind::Asset:
            return ReadAsset(type, field, v, ctx);
        case FieldKind::Record:
            return ReadRecord(type, field, v, ctx);
        case FieldKind::Call:
            return ReadCall(*static_cast<PersistentCall*>(field), v, ctx);
    }
}

void ReadField(const FieldInfo& info, Component& component, const json& value, LoadContext& ctx) {
    ReadField(*info.type, info.address(component), value, ctx);
}

}  // namespace engine
