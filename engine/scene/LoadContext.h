#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class AssetDatabase;
class SceneObject;

// A template or scene file that cannot be built; the message names the file, the place and the reason.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
