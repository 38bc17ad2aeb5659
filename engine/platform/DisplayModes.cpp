/*
 * Scans the mode list once and keeps the fastest entry whose width and height both equal the
 * wanted size.
 */
#include "engine/platform/DisplayModes.h"

namespace engine {

std::optional<Resolution> HighestRefreshMode(const std::vector<Resolution>& modes, int width, int height) {
    std::optional<Resolution> best;
    for (const Resolution& m : modes)
        if (m.width == width && m.height == height && (!best || m.refreshRate > best->refreshRate)) best = m;
    return best;
}

}  // namespace engine
