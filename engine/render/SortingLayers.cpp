/*
 * Keeps an ordered list of unique layer names and turns a name into its position by linear search.
 * The list constructor rejects a bad list before it looks up "Default", then keeps that position
 * so IndexOf can fall back on it. Contains tells a listed name from one that merely falls back.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>

namespace engine {

SortingLayers::SortingLayers() : names_{"Default"} {}

SortingLayers::SortingLayers(std::vector<std::string> backToFront) : names_(std::move(backToFront)) {
    if (names_.size() > kMaxLayers)
        throw SortingLayerError("at most " + std::to_string(kMaxLayers) + " sorting layers, got " +
                                std::to_string(names_.size()));
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i].empty()) throw SortingLayerError("sorting layer " + std::to_string(i) + " has no name");
        // Searches only the names before i, so the first of two equal names passes and the second
        // is reported.
        if (std::find(names_.begin(), names_.begin() + static_cast<std::ptrdiff_t>(i), names_[i]) !=
            names_.begin() + static_cast<std::ptrdiff_t>(i))
            throw SortingLayerError("sorting layer \"" + names_[i] + "\" is listed twice");
    }
    defaultIndex_ = Find("Default");
    if (defaultIndex_ < 0)
        throw SortingLayerError("the sorting layers must include \"Default\", where unlisted layers draw");
}

int SortingLayers::Find(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

int SortingLayers::IndexOf(std::string_view name) const {
    int i = Find(name);
    return i < 0 ? defaultIndex_ : i;
}

bool SortingLayers::Contains(std::string_view name) const {
    return Find(name) >= 0;
}

}  // namespace engine
