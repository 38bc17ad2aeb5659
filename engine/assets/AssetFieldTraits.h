#pragma once

#include "engine/scene/FieldTraits.h"
#include "engine/scene/ReferenceTraits.h"  // object references: one include for every designer field kind

namespace engine {

class Template;
struct AudioClip;
struct Material;
struct Sprite;

// Asset fields hold a key string (null or "" for none); the asset is loaded with the template
// (its load builds it once) and comes from memory at every instantiation. A key that names no
// asset leaves the field empty, and game code tests for that.
#define ENGINE_ASSET_FIELD(T)                                                      \
    template <>                                                                    \
    struct FieldTraits<const T*> {                                                 \
        static void Apply(const T*& f, const nlohmann::json& v, LoadContext& ctx); \
    };
ENGINE_ASSET_FIELD(Sprite)
ENGINE_ASSET_FIELD(Material)
ENGINE_ASSET_FIELD(AudioClip)
ENGINE_ASSET_FIELD(Template)
#undef ENGINE_ASSET_FIELD

}  // namespace engine
