#pragma once

#include <stdexcept>
#include <string>

namespace soundgen {

// Raised for anything wrong in a recipe; the message names the sound, layer and field at fault.
class RecipeError : public std::runtime_error {
public:
    explicit RecipeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace soundgen
