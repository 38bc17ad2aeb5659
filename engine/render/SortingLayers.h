#pragma once

#include <string_view>

namespace engine {

// Fixed drawing order of sorting layers, back to front. Unknown names draw with "Default".
inline constexpr std::string_view kSortingLayers[] = {"Background", "Default",     "Props",  "Enemy",
                                                      "Plants",     "Projectiles", "Player", "Effects",
                                                      "Text",       "Foreground"};

int SortingLayerIndex(std::string_view name);

}  // namespace engine
