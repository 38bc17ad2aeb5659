#pragma once

#include "engine/assets/LoadContext.h"

namespace engine {

// For reading plain values (vectors, colours) with ReadValue outside a build.
class ValueContext final : public LoadContext {
public:
    AssetDatabase* assets() override { return nullptr; }
    void Defer(std::function<void()>) override {}
    SceneObject* FindByPath(std::string_view) override { return nullptr; }
};

}  // namespace engine
