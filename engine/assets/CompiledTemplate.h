#pragma once

#include "engine/assets/ObjectTree.h"
#include "engine/scene/Template.h"

namespace engine {

// A template loaded by the asset database. It exists from the moment its file starts loading, so
// a field of the template itself (or of one it pulls in) may already point at it.
class CompiledTemplate final : public Template {
public:
    enum class State { Compiling, Checking, Ready, Failed };

    CompiledTemplate(std::string key, AssetDatabase& assets);
    SceneObject& Build(World& world, Transform* parent) const override;

    ObjectTree tree;
    State state = State::Compiling;

private:
    AssetDatabase& assets_;
};

}  // namespace engine
