/*
 * Checks asset keys segment by segment and cuts out their last segment, using views into the
 * caller's text without copying.
 */
#include "engine/assets/AssetKeys.h"

namespace engine {

bool IsSafeKey(std::string_view key) {
    if (key.empty() || key.front() == '/') return false;
    if (key.find('\\') != std::string_view::npos || key.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The <= lets a trailing slash fail: for "a/" start reaches 2, the size, and the part there is
    // empty.
    while (start <= key.size()) {
        size_t slash = key.find('/', start);
        if (slash == std::string_view::npos) slash = key.size();
        std::string_view part = key.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}

std::string_view LastSegment(std::string_view key) {
    size_t slash = key.rfind('/');
    return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

}  // namespace engine
