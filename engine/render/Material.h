#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/FieldTraits.h"

namespace engine {

enum class MaterialKind { Plain, GoldGlow };

// How a sprite is shaded. Materials are shared assets; a renderer may hold its own copy.
struct Material {
    std::string name;
    MaterialKind kind = MaterialKind::Plain;
    Color color{1, 1, 1, 1};
};

// Designer fields of type const Material* take its key.
ENGINE_ASSET_FIELD(Material)

}  // namespace engine
