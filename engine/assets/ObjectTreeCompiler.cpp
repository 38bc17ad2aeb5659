// Templates (Templates/<key>.json) and scenes (Scenes/<name>.json) are JSON; comments are allowed.
//
// An object:
//   { "name": "Bullet",            the template's root defaults to the key's last name, others to
//   "SceneObject"
//     "tag": "Bullet",             default "Untagged"
//     "layer": 8,                  0..31, or a name from Physics/Layers.json ("Default" is 0)
//     "active": true,
//     "position": [x, y, z],       local to the parent; z may be left out
//     "rotation": [ex, ey, ez],    Euler degrees, or one number for the rotation about z
//     "scale": [sx, sy, sz],
//     "components": [ { "type": "SpriteRenderer", "enabled": true, "sprite": "Images/pea", ... } ],
//     "children": [ { ...an object... } ] }
// Every other key of a component is a designer field of its type (or of a base type). Asset
// fields take keys ("Images/pea"); object references take { "path": "Muzzle/Tip" }, from the
// template's root ("" or "." is the root itself) or, in a scene, from a root object's name.
//
// An instance of another template, wherever an object may stand:
//   { "template": "Enemies/Walker", "name": "Boss", "position": [1, 0] }
// builds that template with the listed root properties (name, tag, layer, active, position,
// rotation, scale) replaced. Its own references keep starting at its own root.
//
// A scene: { "objects": [ ...objects... ] }; Scenes/BuildSettings.json lists the scenes in
// build-index order: { "scenes": ["Title", "SampleScene"] }.
//
// Objects nest at most ObjectTreeCompiler::kMaxDepth levels (a root is level 1), the trees of
// template instances counted where they stand.
//
// Every mistake is a LoadError naming the file, the place ("children[0].components[1]
// (BoxCollider2D).size") and the reason.
#include "engine/assets/ObjectTreeCompiler.h"

#include "engine/assets/FieldReader.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/ValueContext.h"
#include "engine/scene/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {

constexpr const char* kObjectKeys =
    "name, tag, layer, active, position, rotation, scale, components, children, template";
constexpr const char* kInstanceKeys = "template, name, tag, layer, active, position, rotation, scale";

std::string Join(const std::string& place, const std::string& part) {
    return place.empty() ? part : place + "." + part;
}

std::string Indexed(const std::string& place, const char* list, size_t i) {
    return Join(place, std::string(list) + "[" + std::to_string(i) + "]");
}

bool IsRootProperty(const std::string& key) {
    return key == "name" || key == "tag" || key == "layer" || key == "active" || key == "position" ||
           key == "rotation" || key == "scale";
}

std::string FieldList(const TypeInfo& type) {
    std::string names;
    for (const TypeInfo* t = &type; t; t = t->base())
        for (const FieldInfo& f : t->fields()) names += (names.empty() ? "" : ", ") + f.name;
    return names.empty() ? type.name() + " has no designer fields"
                         : "fields of " + type.name() + ": " + names;
}

}  // namespace

ObjectTreeCompiler::ObjectTreeCompiler(std::string shownFile, const LayerTable& layers, NestedLookup nested)
    : file_(std::make_shared<const std::string>(std::move(shownFile))),
      layers_(layers),
      nested_(std::move(nested)) {}

void ObjectTreeCompiler::Fail(std::string_view place, const std::string& reason) const {
    throw LoadErrorAt(*file_, place, reason);
}

ObjectTree ObjectTreeCompiler::CompileTemplate(const nlohmann::json& doc, std::string_view defaultName) {
    ObjectTree tree;
    CompileObject(doc, -1, 0, 1, "", defaultName, tree);
    return tree;
}

ObjectTree ObjectTreeCompiler::CompileScene(const nlohmann::json& doc) {
    if (!doc.is_object()) Fail("", "expected a scene object {\"objects\": [...]}, got " + Shown(doc));
    for (const auto& [key, value] : doc.items())
        if (key != "objects") Fail(key, "unknown key (a scene has objects)");
    ObjectTree tree;
    if (!doc.contains("objects")) return tree;
    const auto& list = doc["objects"];
    if (!list.is_array()) Fail("objects", "expected an array, got " + Shown(list));
    for (size_t i = 0; i < list.size(); ++i)
        CompileObject(list[i], -1, ObjectTree::kSceneScope, 1, Indexed("", "objects", i), "SceneObject",
                      tree);
    return tree;
}

void ObjectTreeCompiler::CompileObject(const nlohmann::json& v, int parent, int scope, int depth,
                                       const std::string& place, std::string_view defaultName,
                                       ObjectTree& out) {
    // Every walk of the hierarchy, this one included, recurses once per level.
    if (depth > kMaxDepth) Fail(place, "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    if (!v.is_object()) Fail(place, "expected an object, got " + Shown(v));
    if (v.contains("template")) return CompileInstance(v, parent, depth, place, out);

    const int index = static_cast<int>(out.objects.size());
    // A template's own components resolve paths from its root, which is the object made first.
    if (scope != ObjectTree::kSceneScope && parent < 0) scope = index;
    {
        CompiledObject o;
        o.name = std::string(defaultName);
        o.parent = parent;
        for (const auto& [key, value] : v.items()) {
            if (IsRootProperty(key)) {
                ReadProperty(key, value, place, o);
            } else if (key != "components" && key != "children") {
                Fail(Join(place, key), std::string("unknown key (an object has ") + kObjectKeys + ")");
            }
        }
        out.objects.push_back(std::move(o));
    }
    if (v.contains("components")) {
        const auto& list = v["components"];
        if (!list.is_array()) Fail(Join(place, "components"), "expected an array, got " + Shown(list));
        for (size_t i = 0; i < list.size(); ++i) {
            CompiledComponent c = CompileComponent(list[i], scope, Indexed(place, "components", i));
            out.objects[static_cast<size_t>(index)].components.push_back(std::move(c));
        }
    }
    if (v.contains("children")) {
        const auto& list = v["children"];
        if (!list.is_array()) Fail(Join(place, "children"), "expected an array, got " + Shown(list));
        for (size_t i = 0; i < list.size(); ++i)
            CompileObject(list[i], index, scope, depth + 1, Indexed(place, "children", i), "SceneObject",
                          out);
    }
}

void ObjectTreeCompiler::CompileInstance(const nlohmann::json& v, int parent, int depth,
                                         const std::string& place, ObjectTree& out) {
    const auto& keyValue = v["template"];
    if (!keyValue.is_string())
        Fail(Join(place, "template"), "expected a template key, got " + Shown(keyValue));
    for (const auto& [key, value] : v.items())
        if (key != "template" && !IsRootProperty(key))
            Fail(Join(place, key), std::string("a template instance may only set ") + kInstanceKeys);
    NestedTemplate nested = nested_(keyValue.get<std::string>());
    if (!nested.tree) Fail(Join(place, "template"), nested.problem);
    // Parents come before their children, so one pass gives every level of the nested tree.
    std::vector<int> levels(nested.tree->objects.size(), depth);
    for (size_t i = 0; i < levels.size(); ++i) {
        const int p = nested.tree->objects[i].parent;
        if (p >= 0) levels[i] = levels[static_cast<size_t>(p)] + 1;
        if (levels[i] > kMaxDepth)
            Fail(Join(place, "template"),
                 "objects nest deeper than " + std::to_string(kMaxDepth) + " levels with the template's own");
    }

    const int base = static_cast<int>(out.objects.size());
    for (const CompiledObject& source : nested.tree->objects) {
        CompiledObject o = source;
        o.parent = source.parent < 0 ? parent : source.parent + base;
        for (CompiledComponent& c : o.components) c.scope += base;
        out.objects.push_back(std::move(o));
    }
    CompiledObject& root = out.objects[static_cast<size_t>(base)];
    for (const auto& [key, value] : v.items())
        if (key != "template") ReadProperty(key, value, place, root);
}

void ObjectTreeCompiler::ReadProperty(const std::string& key, const nlohmann::json& v,
                                      const std::string& place, CompiledObject& o) {
    const std::string at = Join(place, key);
    if (key == "name") {
        if (!v.is_string()) Fail(at, "expected a string, got " + Shown(v));
        o.name = v.get<std::string>();
    } else if (key == "tag") {
        if (!v.is_string() || v.get_ref<const std::string&>().empty())
            Fail(at, "expected a non-empty string, got " + Shown(v));
        o.tag = v.get<std::string>();
    } else if (key == "layer") {
        o.layer = ReadLayer(v, at);
    } else if (key == "active") {
        if (!v.is_boolean()) Fail(at, "expected true or false, got " + Shown(v));
        o.active = v.get<bool>();
    } else if (key == "position") {
        o.position = ReadVec3(v, at);
    } else if (key == "rotation") {
        o.rotation = v.is_number() ? Vec3{0, 0, v.get<float>()} : ReadVec3(v, at);
    } else if (key == "scale") {
        o.scale = ReadVec3(v, at);
    }
}

int ObjectTreeCompiler::ReadLayer(const nlohmann::json& v, const std::string& place) const {
    if (v.is_number_integer()) {
        auto n = v.get<int64_t>();
        if (n < 0 || n > 31) Fail(place, "layer must be 0..31, got " + Shown(v));
        return static_cast<int>(n);
    }
    if (!v.is_string()) Fail(place, "expected a layer number 0..31 or a layer name, got " + Shown(v));
    const std::string& name = v.get_ref<const std::string&>();
    if (auto it = layers_.find(name); it != layers_.end()) return it->second;
    std::string known;
    for (const auto& [n, i] : layers_) known += (known.empty() ? "" : ", ") + n;
    Fail(place, "unknown layer \"" + name + "\" (known layers: " + known + ")");
}

Vec3 ObjectTreeCompiler::ReadVec3(const nlohmann::json& v, const std::string& place) const {
    Vec3 out;
    ValueContext ctx;
    try {
        ReadValue(out, v, ctx);
    } catch (const LoadError& e) {
        Fail(place, e.what());
    }
    return out;
}

CompiledComponent ObjectTreeCompiler::CompileComponent(const nlohmann::json& v, int scope,
                                                       const std::string& place) {
    if (!v.is_object()) Fail(place, "expected a component object {\"type\": ...}, got " + Shown(v));
    if (!v.contains("type") || !v["type"].is_string())
        Fail(place, "a component needs \"type\": \"<component name>\"");
    const std::string& typeName = v["type"].get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type) Fail(place, "unknown component type \"" + typeName + "\"");
    if (!type->Create())
        Fail(place, "component type \"" + typeName + "\" cannot be created (it is abstract)");

    CompiledComponent c;
    c.type = type;
    c.scope = scope;
    c.file = file_;
    c.place = place + " (" + typeName + ")";
    for (const auto& [key, value] : v.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            if (!value.is_boolean())
                Fail(c.place + ".enabled", "expected true or false, got " + Shown(value));
            c.enabled = value.get<bool>();
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) Fail(c.place + "." + key, "unknown field (" + FieldList(*type) + ")");
        c.fields.push_back({field, value, key});
    }
    return c;
}

}  // namespace engine
