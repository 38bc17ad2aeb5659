#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/scene/TypeInfo.h"

namespace engine {

class AssetDatabase;
class SceneObject;
class Transform;
class World;

// A template or scene compiled once from its file: objects in build order (parents first), each
// with its components' types and designer values already matched to their fields, so building
// it parses nothing and looks nothing up by name.
struct CompiledField {
    const FieldInfo* info = nullptr;
    nlohmann::json value;
    std::string name;  // for messages
};

struct CompiledComponent {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    // Object paths of this component's references start at objects[scope], the root of the
    // template that declared it; kSceneScope: at the scene's root objects.
    int scope = 0;
    std::shared_ptr<const std::string> file;  // the file that declared it, for messages
    std::string place;                        // "children[0].components[1] (Mover)"
    std::vector<CompiledField> fields;
};

struct CompiledObject {
    std::string name = "SceneObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position;
    Vec3 rotation;
    Vec3 scale{1, 1, 1};
    int parent = -1;  // index of the parent object, -1 for a root
    std::vector<CompiledComponent> components;
};

class ObjectTree {
public:
    static constexpr int kSceneScope = -1;

    std::vector<CompiledObject> objects;

    // Creates every object without lifecycle calls, applies designer values, then resolves object
    // references. Roots go under `parent`. Returns the created objects, index for index.
    // On a LoadError the objects made so far are destroyed (at the end of the frame).
    std::vector<SceneObject*> Build(World& world, Transform* parent, AssetDatabase* assets) const;

private:
    void Discard(World& world, const std::vector<SceneObject*>& built) const;
};

}  // namespace engine
