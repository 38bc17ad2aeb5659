#pragma once

#include <functional>
#include <string_view>

#include "engine/scene/LoadError.h"

namespace engine {

class AssetDatabase;
class SceneObject;

// What a field needs while a template or scene is being built.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual AssetDatabase* assets() = 0;
    // Object references are resolved after the whole file is built, so they may point forward.
    virtual void Defer(std::function<void()> resolve) = 0;
    // Path inside the file being built ("" is the root of a template, "A/B" a child by names).
    virtual SceneObject* FindByPath(std::string_view path) = 0;
};

}  // namespace engine
