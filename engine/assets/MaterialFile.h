#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/Material.h"

namespace engine {

// Materials/<key>.json: { "kind": "Plain" | "GoldGlow", "color": [r, g, b, a] }, both optional.
Material ReadMaterial(const nlohmann::json& doc, std::string name, const std::string& shown);

}  // namespace engine
