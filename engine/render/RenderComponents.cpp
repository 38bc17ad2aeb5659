/*
 * Maps a layer name to its position in kSortingLayers.
 */
#include "engine/render/SortingLayers.h"

namespace engine {

int SortingLayerIndex(std::string_view name) {
    int i = 0;
    for (std::string_view n : kSortingLayers) {
        if (n == name) return i;
        ++i;
    }
    // An unmatched name gets index 1, not an error.
    return 1;
}

}  // namespace engine
