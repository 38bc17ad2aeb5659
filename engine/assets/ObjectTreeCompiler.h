#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/ObjectTree.h"

namespace engine {

// Layer numbers by name, for "layer": "Bullet".
using LayerTable = std::map<std::string, int, std::less<>>;

// The compiled tree of another template, for {"template": "Key"}; `problem` says why there is none.
struct NestedTemplate {
    const ObjectTree* tree = nullptr;
    std::string problem;
};
using NestedLookup = std::function<NestedTemplate(const std::string& key)>;

// Turns a template or scene file into an ObjectTree, checking its shape, component types and
// field names (the format is described in the .cpp). Field values are checked when the tree is
// first built.
class ObjectTreeCompiler {
public:
    // The deepest nesting of objects a file may build (a root is level 1).
    static constexpr int kMaxDepth = 64;

    ObjectTreeCompiler(std::string shownFile, const LayerTable& layers, NestedLookup nested);

    // One root object, named `defaultName` unless the file names it.
    ObjectTree CompileTemplate(const nlohmann::json& doc, std::string_view defaultName);
    // {"objects": [...]}: any number of roots.
    ObjectTree CompileScene(const nlohmann::json& doc);

private:
    void CompileObject(const nlohmann::json& v, int parent, int scope, int depth, const std::string& place,
                       std::string_view defaultName, ObjectTree& out);
    void CompileInstance(const nlohmann::json& v, int parent, int depth, const std::string& place,
                         ObjectTree& out);
    CompiledComponent CompileComponent(const nlohmann::json& v, int scope, const std::string& place);
    void ReadProperty(const std::string& key, const nlohmann::json& v, const std::string& place,
                      CompiledObject& o);
    int ReadLayer(const nlohmann::json& v, const std::string& place) const;
    Vec3 ReadVec3(const nlohmann::json& v, const std::string& place) const;
    [[noreturn]] void Fail(std::string_view place, const std::string& reason) const;

    std::shared_ptr<const std::string> file_;
    const LayerTable& layers_;
    NestedLookup nested_;
};

}  // namespace engine
