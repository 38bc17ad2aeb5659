#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/collision/LayerMatrix.h"

namespace engine {

// The names and the matrix of {"layers": {"Bullet": 8, ...}, "ignore": [["Bullet", "Bullet"], ...]}
// (Physics/Layers.json), starting from the built-in names; a pair may also name layers by index.
// Throws LoadError naming the faulty entry.
LayerMatrix ReadLayerMatrix(const nlohmann::json& config);

}  // namespace engine
