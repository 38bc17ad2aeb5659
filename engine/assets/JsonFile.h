#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/LoadError.h"

namespace engine {

// The deepest nesting of arrays and objects an asset file may hold (the whole file is level 1).
inline constexpr int kMaxJsonDepth = 256;

// Reads and parses a JSON asset (comments allowed). A syntax error is a LoadError naming the
// file as the designer knows it (`shown`, relative to its root), the line and the column; so is
// nesting deeper than kMaxJsonDepth.
nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& shown);
// The same for text already read (from a packaged asset store, say).
nlohmann::json ParseJsonText(const std::string& text, const std::string& shown);

// "Templates/Bullet.json: children[0].components[1] (Mover).speed: expected a number, got "fast""
LoadError LoadErrorAt(std::string_view shown, std::string_view place, std::string_view reason);

// What a JSON value is, for messages: `"fast"`, `[1,2]`, cut short when long.
std::string Shown(const nlohmann::json& v);

}  // namespace engine
