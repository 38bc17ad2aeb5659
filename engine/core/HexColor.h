#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace engine {

// "#RRGGBB" or "#RRGGBBAA"; false (and `out` untouched) for anything else.
bool ParseHexColor(std::string_view text, Color& out);

}  // namespace engine
