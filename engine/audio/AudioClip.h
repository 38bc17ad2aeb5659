#pragma once

#include <string>

#include "engine/scene/FieldTraits.h"

namespace engine {

// A sound loaded by key; the backend decodes the file on first play.
struct AudioClip {
    std::string name;
    std::string path;
    float length = 0.f;  // seconds, from the file header
};

// Designer fields of type const AudioClip* take its key.
ENGINE_ASSET_FIELD(AudioClip)

}  // namespace engine
