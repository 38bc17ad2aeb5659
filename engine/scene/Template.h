#pragma once

#include <string>

#include "engine/scene/FieldTraits.h"

namespace engine {

class SceneObject;
class Transform;
class World;

// A compiled object template: building it creates the object tree with its designer values and
// resolved references, without lifecycle calls (the world awakens the tree afterwards).
class Template {
public:
    virtual ~Template() = default;
    const std::string& key() const { return key_; }
    virtual SceneObject& Build(World& world, Transform* parent) const = 0;

protected:
    std::string key_;
};

// Designer fields of type const Template* take its key.
ENGINE_ASSET_FIELD(Template)

}  // namespace engine
