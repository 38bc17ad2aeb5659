#pragma once

#include <filesystem>
#include <string>

#include "soundgen/Recipe.h"

namespace soundgen {

// Builds a validated RecipeBook: every index 0..count-1 exactly once, every value in range.
// Throws RecipeError naming the sound, layer and field of the first problem found.
RecipeBook ParseRecipes(const std::string& jsonText);
RecipeBook LoadRecipes(const std::filesystem::path& file);

}  // namespace soundgen
