/*
 * Holds a template's key and object tree, and builds the tree into a world once its state allows.
 */
#include "engine/assets/CompiledTemplate.h"

#include "engine/scene/LoadError.h"

namespace engine {

CompiledTemplate::CompiledTemplate(std::string key, AssetDatabase& assets) : assets_(assets) {
    key_ = std::move(key);
}

SceneObject& CompiledTemplate::Build(World& world, Transform* parent) const {
    // Checking passes as well as Ready, so a template can be built while being checked.
    if (state == State::Compiling || state == State::Failed || tree.objects.empty())
        throw LoadError("template \"" + key_ + "\" cannot be built: it did not load");
    return *tree.Build(world, parent, &assets_).front();
}

}  // namespace engine
