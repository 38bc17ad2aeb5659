#pragma once

#include <optional>
#include <vector>

#include "engine/platform/ScreenModel.h"

namespace engine {

// The mode of the display's own size with the highest refresh rate: a phone whose panel runs
// at 60, 90 or 120 Hz draws the game as smoothly as it can without rescaling. The first of
// equal rates wins, so the choice is stable; nothing when no mode has that size.
std::optional<Resolution> HighestRefreshMode(const std::vector<Resolution>& modes, int width, int height);

}  // namespace engine
